# The control-chart constants for subgroups of n = 2..25 as their definitions give them,
# by numerical integration over the normal distribution (R 4.x, integrate()):
#   d2 = E(W), d3 = SD(W) of the range W of n standard normal values,
#   c4 = E(s)/sigma = sqrt(2/(n-1)) gamma(n/2) / gamma((n-1)/2),
#   A2 = 3/(d2 sqrt(n)), D3 = max(0, 1 - 3 d3/d2), D4 = 1 + 3 d3/d2,
#   B3 = max(0, 1 - 3 sqrt(1 - c4^2)/c4), B4 = 1 + 3 sqrt(1 - c4^2)/c4.
# The published tables (ASTM STP 15D, Montgomery's Introduction to Statistical Quality
# Control, appendix VI) print these values rounded to 3-5 decimals.
# The range integrals run over -12..12, outside which the integrands are below 1e-30.
# Run: Rscript constants.R > constants.txt
tol <- 1e-13
d2 <- function(n) integrate(function(x) 1 - pnorm(x)^n - pnorm(x, lower.tail = FALSE)^n,
                            -Inf, Inf, rel.tol = tol)$value
# E(W^2) = 2 * integral over x < y of P(min <= x, max > y)
ew2 <- function(n) {
  inner <- function(y) sapply(y, function(yy) integrate(function(x) {
    1 - pnorm(yy)^n - pnorm(x, lower.tail = FALSE)^n + pmax(pnorm(yy) - pnorm(x), 0)^n
  }, -12, yy, rel.tol = 1e-10, subdivisions = 1000L)$value)
  2 * integrate(inner, -12, 12, rel.tol = 1e-10, subdivisions = 1000L)$value
}
cat("# n d2 d3 c4 A2 D3 D4 B3 B4 (from constants.R beside this file)\n")
for (n in 2:25) {
  a <- d2(n); b <- sqrt(ew2(n) - a^2)
  c4 <- exp(0.5 * log(2 / (n - 1)) + lgamma(n / 2) - lgamma((n - 1) / 2))
  s <- 3 * sqrt(1 - c4^2) / c4
  cat(sprintf("%d %.15g %.15g %.15g %.15g %.15g %.15g %.15g %.15g\n", n, a, b, c4,
              3 / (a * sqrt(n)), max(0, 1 - 3 * b / a), 1 + 3 * b / a, max(0, 1 - s), 1 + s))
}
