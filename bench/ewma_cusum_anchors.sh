#!/usr/bin/env bash
# The work of bench_ewma_cusum done by R on 1,000,000 N(10, 2) individuals (medians of 5
# runs): the EWMA by stats::filter with its exact limits, the tabular CUSUM by a plain loop,
# and the spc package's ARL and critical values. A measurement tool only (Debian:
# r-base-core, r-cran-spc), never needed to build or run the program.
#   bench/ewma_cusum_anchors.sh
set -euo pipefail

echo "R $(Rscript -e 'cat(paste(R.version$major, R.version$minor, sep = "."))'):"
Rscript - <<'R'
set.seed(20261213)
x <- rnorm(1e6, 10, 2)
med <- function(n, f) median(replicate(n, system.time(f())[["elapsed"]]))
ewma <- function() {
  mu <- mean(x); s <- mean(abs(diff(x))) / 1.12838
  z <- stats::filter(0.2 * x, 0.8, method = "recursive", init = mu)
  i <- seq_along(x); u <- mu + 3 * s * sqrt(0.2 / 1.8 * (1 - 0.8^(2 * i)))
  which(z > u | z < 2 * mu - u)
}
cusum <- function() {
  mu <- mean(x); s <- mean(abs(diff(x))) / 1.12838; K <- 0.5 * s; H <- 5 * s
  cp <- numeric(length(x)); cm <- cp; a <- 0; b <- 0
  for (i in seq_along(x)) { a <- max(0, x[i] - mu - K + a); b <- max(0, mu - K - x[i] + b); cp[i] <- a; cm[i] <- b }
  which(cp > H | cm > H)
}
cat(sprintf("EWMA chart, stats::filter:  %.3f s\n", med(5, ewma)))
cat(sprintf("CUSUM chart, plain loop:    %.3f s\n", med(5, cusum)))
if (requireNamespace("spc", quietly = TRUE)) {
  cat(sprintf("spc::xewma.arl(0.1, 2.7, 1, sided = \"two\"):  %.4f s\n",
              med(5, function() for (k in 1:100) spc::xewma.arl(0.1, 2.7, 1, sided = "two")) / 100))
  cat(sprintf("spc::xewma.crit(0.1, 370, sided = \"two\"):    %.4f s\n",
              med(5, function() spc::xewma.crit(0.1, 370, sided = "two"))))
  cat(sprintf("spc::xewma.arl(0.1, 2.7, 1, sided = \"two\", limits = \"vacl\"):  %.4f s\n",
              med(5, function() for (k in 1:100)
                spc::xewma.arl(0.1, 2.7, 1, sided = "two", limits = "vacl")) / 100))
  cat(sprintf("spc::xewma.crit(0.1, 370, sided = \"two\", limits = \"vacl\"):    %.4f s\n",
              med(5, function() spc::xewma.crit(0.1, 370, sided = "two", limits = "vacl"))))
  cat(sprintf("spc::xcusum.crit(0.5, 370, 0, sided = \"two\"): %.4f s\n",
              med(5, function() spc::xcusum.crit(0.5, 370, 0, sided = "two"))))
}
R
