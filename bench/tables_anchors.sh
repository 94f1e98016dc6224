#!/usr/bin/env bash
# The work of bench_tables done by R: the counts above 1e-10 found around the mean, their
# probabilities (dbinom, dpois, dhyper, dgeom), the lower tail below the first of them
# (pbinom, ppois, phyper) plus cumsum for the cumulative columns, and each row written with
# sprintf and its bar of dashes; seconds, median of 5.
# A measurement tool only (Debian: r-base-core), never needed to build or run the program.
#   bench/tables_anchors.sh
set -euo pipefail
Rscript - <<'R'
rows <- function(x, d, below, scale) {
  cum <- below + cumsum(d)
  sprintf("%4d%12.4f%12.4f%12.4f |%s", x, d, abs(1 - cum + d), cum,
          strrep("-", round(scale * d)))
}
span <- function(m, s, dens) { x <- seq(max(0, floor(m - 8 * s)), ceiling(m + 8 * s)); x[dens(x) > 1e-10] }
binom <- function() {
  n <- 3300000; p <- 0.5; f <- function(x) dbinom(x, n, p)
  x <- span(n * p, sqrt(n * p * (1 - p)), f); d <- f(x)
  rows(x, d, pbinom(x[1] - 1, n, p), 35 / max(d))
}
pois <- function() {
  l <- 1e6; f <- function(x) dpois(x, l)
  x <- span(l, sqrt(l), f); d <- f(x)
  rows(x, d, ppois(x[1] - 1, l), 35 / max(d))
}
hyper <- function(p) function() {
  N <- 2e9; n <- 1e9; D <- round(N * p); f <- function(x) dhyper(x, D, N - D, n)
  x <- span(n * p, sqrt(n * p * (1 - p) / 2), f); d <- f(x)
  rows(x, d, phyper(x[1] - 1, D, N - D, n), 35 / max(d))
}
geom <- function() { x <- 1:1001; d <- dgeom(x - 1, 0.001); rows(x, d, 0, 35 / 0.001) }
time <- function(f) median(replicate(5, system.time(r <- f())[["elapsed"]]))
cat(sprintf("R %s.%s, seconds (median of 5), rows:\n", R.version$major, R.version$minor))
for (t in list(list("binomial n 3,300,000", binom), list("Poisson lambda 1e6", pois),
               list("hypergeometric N 2e9 n 1e9 pi 0.1", hyper(0.1)),
               list("hypergeometric N 2e9 n 1e9 pi 0.5", hyper(0.5)),
               list("geometric pi 0.001, 1001 rows", geom)))
  cat(sprintf("  %-36s %.3f  %d\n", t[[1]], time(t[[2]]), length(t[[2]]())))
R
