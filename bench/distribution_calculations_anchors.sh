#!/usr/bin/env bash
# What bench_distribution_calculations answers, done by R on 1,000,000 values (10 + a
# gamma(4) deviate / 4): the model's tail or quantile at fitted parameters and the sample's
# count (mean(x < v)) or percentile (quantile type 6); median of five runs of 100 answers,
# in microseconds per answer. A measurement tool only (Debian: r-base-core), never needed
# to build or run the program.
#   bench/distribution_calculations_anchors.sh
set -euo pipefail
Rscript - <<'R'
set.seed(20261213)
x <- 10 + rgamma(1e6, 4) / 4
xs <- sort(x)
m <- mean(x); s <- sd(x)
time <- function(label, f) {
  t <- replicate(5, system.time(for (i in 1:100) f())[["elapsed"]])
  cat(sprintf("R %s.%s: %-48s %.1f us per answer (median of 5)\n", R.version$major,
              R.version$minor, label, 1e4 * median(t)))
}
time("pnorm + mean(x < v)", function() c(pnorm(11.2, m, s), mean(x < 11.2)))
time("pnorm + findInterval on the sorted sample", function()
  c(pnorm(11.2, m, s), findInterval(11.2, xs, left.open = TRUE) / length(xs)))
time("qgamma + quantile(type = 6)", function()
  c(qgamma(0.00135, 4, 4) + 10, quantile(xs, 0.00135, type = 6, names = FALSE)))
R
