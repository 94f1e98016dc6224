#!/usr/bin/env bash
# The work of bench_capability done by R on 1,000,000 values, medians of several runs,
# elapsed and CPU seconds, to set beside the benchmark's numbers (run them side by side:
# the machine's load moves both). A measurement tool only (Debian: r-base-core), never
# needed to build or run the program.
#   bench/capability_anchors.sh
set -euo pipefail

echo "R $(Rscript -e 'cat(paste(R.version$major, R.version$minor, sep = "."))'):"
Rscript - <<'R'
set.seed(20261213)
x <- rnorm(1e6, 10, 2)
w <- rweibull(1e6, 1.8, 5)
lsl <- 4; tg <- 10; usl <- 16
med <- function(n, f) {
  t <- replicate(n, system.time(f())[c("elapsed", "user.self", "sys.self")])
  c(median(t[1, ]), median(t[2, ] + t[3, ]))
}
out <- function(label, t) cat(sprintf("  %-44s %.3f s elapsed  %.3f s CPU\n", label, t[1], t[2]))
# The grid by hand: statistics, median moving range, fractions, indices and intervals.
grid <- function() {
  n <- length(x); m <- mean(x); s <- sd(x); q <- quantile(x, c(0, .5, 1))
  sp <- median(abs(diff(x))) / 0.954
  nb <- sum(x < lsl); na <- sum(x > usl)
  eb <- pnorm((lsl - m) / s); ea <- pnorm((usl - m) / s, lower.tail = FALSE)
  cp <- (usl - lsl) / (6 * s); cpk <- min(usl - m, m - lsl) / (3 * s)
  cpm <- (usl - lsl) / (6 * sqrt(s^2 + (m - tg)^2 * n / (n - 1)))
  ci <- cp * sqrt(qchisq(c(.025, .975), n - 1) / (n - 1))
  h <- qnorm(.975) * sqrt(1 / (9 * n) + cpk^2 / (2 * n - 2))
  c(cp, cpk, cpm, ci, cpk - h, cpk + h, sp, nb, na, eb, ea, q)
}
moments <- function() {
  m <- mean(x); d <- x - m; n <- length(x)
  c(sum(d^3) / n / (sum(d^2) / n)^1.5, sum(d^4) / n / (sum(d^2) / n)^2 - 3)
}
ad <- function() {  # Anderson-Darling A2* of the normal fit
  y <- sort(x); n <- length(y); z <- pnorm((y - mean(y)) / sd(y))
  a <- -n - mean((2 * (1:n) - 1) * (log(z) + log(1 - rev(z))))
  a * (1 + 0.75 / n + 2.25 / n^2)
}
fitr2 <- function() {  # the fit measure: R^2 of F(x_(i)) against (i - 0.3)/(n + 0.4)
  y <- sort(x); n <- length(y); cor(pnorm(y, mean(y), sd(y)), ((1:n) - 0.3) / (n + 0.4))^2
}
weib <- function() {
  y <- sort(w); n <- length(y); pp <- ((1:n) - 0.3) / (n + 0.4)
  f <- lm.fit(cbind(1, log(y)), log(-log(1 - pp)))$coefficients
  b <- f[2]; eta <- exp(-f[1] / b)
  lim <- qweibull(c(.00135, .99865), b, eta)
  r2 <- cor(pweibull(y, b, eta), pp)^2
  pl <- pweibull(0.5, b, eta); pu <- pweibull(12, b, eta, lower.tail = FALSE)
  c(lim, r2, qnorm(max(pl, pu), lower.tail = FALSE) / 3)
}
out("grid by hand (stats, MR sigma, indices, CIs)", med(5, grid))
out("grid + moments + A-D + fit R^2", med(3, function() { grid(); moments(); ad(); fitr2() }))
out("Weibull rank regression, limits, R^2, Cpk(E)", med(3, weib))
out("hist(x, plot = FALSE) + dnorm curve", med(5, function() {
  h <- hist(x, plot = FALSE); dnorm(seq(min(x), max(x), length.out = 201), mean(x), sd(x)) }))
R
