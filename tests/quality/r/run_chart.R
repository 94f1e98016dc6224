# Reference values of the run chart's runs analysis, by hand in base R (no runs-test package
# is packaged for Debian 12). Rscript tests/quality/r/run_chart.R
runs_analysis <- function(x) {
  m <- median(x)
  s <- sign(x - m)
  u <- s[s != 0]                      # points on the median neither start nor break a run
  r <- rle(u)
  n1 <- sum(u > 0); n2 <- sum(u < 0); n <- n1 + n2
  e <- 1 + 2 * n1 * n2 / n
  sd <- sqrt(2 * n1 * n2 * (2 * n1 * n2 - n) / (n^2 * (n - 1)))
  z <- (length(r$lengths) - e) / sd
  d <- sign(diff(x)); d <- d[d != 0]  # equal neighbours passed over
  ud <- rle(d); mm <- length(d) + 1
  eud <- (2 * mm - 1) / 3; sdud <- sqrt((16 * mm - 29) / 90)
  zud <- (length(ud$lengths) - eud) / sdud
  c(median = m, above = n1, below = n2, on = sum(s == 0), runs = length(r$lengths),
    expected = e, clustering = pnorm(z), mixtures = pnorm(z, lower.tail = FALSE),
    longest = max(r$lengths), runs_ud = length(ud$lengths), expected_ud = eud,
    longest_ud = max(ud$lengths), trends = pnorm(zud), oscillation = pnorm(zud, lower.tail = FALSE),
    longest_limit = round(log2(n) + 3), crossings = length(r$lengths) - 1,
    crossings_limit = qbinom(0.05, n - 1, 0.5))
}
options(digits = 15)
print(runs_analysis(as.numeric(Nile)))
print(runs_analysis(as.numeric(lh)))
print(runs_analysis(as.numeric(LakeHuron)))
# Subgroups of 4 of Nile (the first 100 values), means and medians.
g <- rep(1:25, each = 4)
print(runs_analysis(as.vector(tapply(as.numeric(Nile), g, mean))))
print(runs_analysis(as.vector(tapply(as.numeric(Nile), g, median))))
print(sapply(c(1, 2, 3, 10, 11, 30, 100, 1000, 99999), function(n) qbinom(0.05, n, 0.5)))
