#!/usr/bin/env bash
# The work of bench_sample_size_discrete done by R: the exact binomial walk (steps of 100,
# 10 and 1 from the normal n, critical counts and beta with pbinom) for 0.5 against 0.52,
# and the two-rate search (doubling, then bisection to 1e-5 units) on the double sum of
# dpois over the count spans as an outer() product, for 10 against 11 units; median of 5,
# elapsed seconds. A measurement tool only (Debian: r-base-core), never needed to build or
# run the program.
#   bench/sample_size_discrete_anchors.sh
set -euo pipefail
Rscript - <<'R'
lowc <- function(p, n, a) { if (dbinom(0, n, p) > a) return(-1); c <- round(n * p); while (pbinom(c, n, p) > a) c <- c - 1; c }
upc <- function(p, n, a) { if (dbinom(n, n, p) > a) return(-1); c <- round(n * p); while (pbinom(c - 1, n, p, lower.tail = FALSE) > a) c <- c + 1; c }
exactAt <- function(p0, p1, n, a) {
  if (p0 > p1) { r <- lowc(p0, n, a); if (r < 0) return(c(n, -1, -1)); c(n, r, pbinom(r, n, p1, lower.tail = FALSE)) }
  else { r <- upc(p0, n, a); if (r < 0) return(c(n, -1, -1)); c(n, r, pbinom(r - 1, n, p1)) }
}
normN <- function(p0, p1, a, b) ((qnorm(1 - a) * sqrt(p0 * (1 - p0)) + qnorm(1 - b) * sqrt(p1 * (1 - p1))) / abs(p0 - p1))^2
walk <- function(p0, p1, a, b) {
  n <- round(normN(p0, p1, a, b)) - 1; step <- 100
  repeat { n <- n + step; e <- exactAt(p0, p1, n, a)
    if (e[3] >= 0 && e[3] < b) { n <- n - step; step <- step %/% 10; if (step == 0) return(e) } }
}
span <- function(mu) { lo <- hi <- round(mu); while (dpois(lo, mu) > 1e-20 && lo > 0) lo <- lo - 1; while (dpois(hi, mu) > 1e-20) hi <- hi + 1; lo:hi }
power2 <- function(mu1, mu2, a) {
  cc <- qchisq(2 * a, 1, lower.tail = FALSE); i <- span(mu1); j <- span(mu2)
  s <- outer(i, j, function(i, j) ifelse(i + j == 0, 0, (i - j)^2 / (i + j)))
  sum(outer(dpois(i, mu1), dpois(j, mu2)) * (s >= cc))
}
twoRateN <- function(l1, l2, a, b) {
  e <- 1 - b; p <- function(m) power2(m * l1, m * l2, a); m <- 1
  if (p(m) < e) { lo <- m; repeat { m <- 2 * m; if (p(m) > e) break }; hi <- m }
  else { hi <- m; repeat { m <- m / 2; if (p(m) < e) break }; lo <- m }
  repeat { m <- (hi + lo) / 2; v <- p(m); if (v < e) lo <- m else hi <- m; if (abs(v - e) < 1e-6 || hi - lo < 1e-5) break }
  m
}
med <- function(f) median(replicate(5, system.time(f())[["elapsed"]]))
cat(sprintf("R %s.%s, median of 5:\n", R.version$major, R.version$minor))
cat(sprintf("  exact walk 0.5 vs 0.52 (n %d): %.4f s\n", walk(0.5, 0.52, 0.025, 0.1)[1], med(function() walk(0.5, 0.52, 0.025, 0.1))))
cat(sprintf("  two-rate n 10 vs 11 (%.2f units): %.3f s\n", twoRateN(10, 11, 0.025, 0.1), med(function() twoRateN(10, 11, 0.025, 0.1))))
R
