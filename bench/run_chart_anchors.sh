#!/usr/bin/env bash
# The work of bench_run_chart done by base R, vectorised: the runs analysis of 1,000,000
# values (median, rle of the signs about it and of the steps' signs, the normal
# approximations, log2 and qbinom limits), and the Pareto counts of 1,000,000 cases in 50
# categories by 4 levels (tabulate, sort, cumsum); the g chart (qgeom limits) and the t chart
# (Weibull shape by uniroot of the profile score, power, individuals limits) of 1,000,000
# intervals; Hotelling's T2 of 1,000,000 x 4 (mahalanobis, cov, qbeta). Medians of 5 runs
# (3 for the t chart). Run it beside the
# benchmark: the machine's load moves both. A measurement tool only (Debian: r-base-core),
# never needed to build or run the program.
#   bench/run_chart_anchors.sh
set -euo pipefail
Rscript - <<'R'
set.seed(20261214)
n <- 1e6
level <- as.numeric(stats::filter(0.1 * rnorm(n), 0.99, method = "recursive"))
x <- 10 + level + rnorm(n)
med <- function(k, f) {
  t <- replicate(k, { s <- system.time(f()); c(s[["elapsed"]], s[["user.self"]] + s[["sys.self"]]) })
  sprintf("%.3f s elapsed, %.3f s CPU", median(t[1, ]), median(t[2, ]))
}
runs <- function() {
  m <- median(x); s <- sign(x - m); u <- s[s != 0]; r <- rle(u)
  n1 <- sum(u > 0); n2 <- sum(u < 0); nn <- n1 + n2
  e <- 1 + 2 * n1 * n2 / nn
  sd <- sqrt(2 * n1 * n2 * (2 * n1 * n2 - nn) / (nn^2 * (nn - 1)))
  p <- pnorm((length(r$lengths) - e) / sd)
  d <- sign(diff(x)); d <- d[d != 0]; ud <- rle(d); mm <- length(d) + 1
  pud <- pnorm((length(ud$lengths) - (2 * mm - 1) / 3) / sqrt((16 * mm - 29) / 90))
  c(length(r$lengths), max(r$lengths), round(log2(nn) + 3), qbinom(0.05, nn - 1, 0.5), p, pud)
}
cat(sprintf("runs analysis, 1e6 values: %s\n", med(5, runs)))
cat_ <- pmin(50L, rgeom(n, 0.1) + 1L); lev <- sample.int(4L, n, replace = TRUE)
pareto <- function() {
  counts <- tabulate(cat_, 50); by <- tabulate(cat_ + 50L * (lev - 1L), 200)
  o <- order(counts, decreasing = TRUE); s <- counts[o]
  keep <- 100 * s / sum(s) >= 1
  cumsum(c(s[keep], sum(s[!keep]))) / sum(s)
}
cat(sprintf("Pareto counts, 1e6 cases: %s\n", med(5, pareto)))
a <- pnorm(-3)
g <- rgeom(n, 0.02)
gchart <- function() { m <- mean(g); p <- 1 / (m + 1); u <- qgeom(1 - a, p); sum(g > u) }
cat(sprintf("g chart, 1e6 intervals: %s\n", med(5, gchart)))
tt <- rweibull(n, 1.5, 30)
tchart <- function() {
  l <- log(tt / max(tt))
  b <- uniroot(function(b) 1 / b + mean(l) - sum(exp(b * l) * l) / sum(exp(b * l)),
               c(1e-3, 1e3), tol = 1e-10)$root
  y <- tt^(b / 3.6); mr <- mean(abs(diff(y))); s <- mr / 1.12838
  sum(y > mean(y) + 3 * s | y < mean(y) - 3 * s)
}
cat(sprintf("t chart (Weibull fit by the profile score), 1e6 times: %s\n", med(3, tchart)))
common <- rnorm(n)
X <- cbind(10 + common + rnorm(n), 20 + 0.5 * common + rnorm(n), 5 + rnorm(n), common + 0.1 * rnorm(n))
t2 <- function() {
  m <- nrow(X); p <- ncol(X); a <- 0.0027
  s <- mahalanobis(X, colMeans(X), cov(X))
  u <- (m - 1)^2 / m * qbeta(1 - a, p / 2, (m - p - 1) / 2)
  sum(s > u)
}
cat(sprintf("Hotelling T2, 1e6 x 4: %s\n", med(5, t2)))
R
