#!/usr/bin/env bash
# The work of bench_small_tests done by R: qnorm/pnorm of a z-score, poisson.test of two
# rates, fisher.test of two proportions of 50 and of 5,000,000, binom.test for McNemar's
# exact test, and vcd-free kappa from the cells; microseconds per run (mean of many).
# A measurement tool only (Debian: r-base-core), never needed to build or run the program.
#   bench/small_tests_anchors.sh
set -euo pipefail
Rscript - <<'R'
per <- function(f, n = 2000) { t <- system.time(for (i in 1:n) f())[["elapsed"]]; 1e6 * t / n }
z <- function() c(pnorm(2, lower.tail = FALSE), pnorm(2))
pois <- function() poisson.test(c(10, 20), c(100, 100))$p.value
fisher50 <- function() fisher.test(matrix(c(10, 20, 40, 30), 2))$p.value
fisherBig <- function() fisher.test(matrix(c(1e6, 2e6, 4e6, 3e6), 2))$p.value
mcnemar <- function() {
  p <- binom.test(5, 15)$p.value
  m <- matrix(c(40, 5, 10, 45), 2); n <- sum(m); po <- sum(diag(m)) / n
  pc <- sum(rowSums(m) * colSums(m)) / n^2; c(p, (po - pc) / (1 - pc))
}
cat(sprintf("R %s.%s, microseconds per run:\n", R.version$major, R.version$minor))
cat(sprintf("  z areas %.1f, poisson.test %.1f, fisher.test 50 %.1f, binom.test + kappa %.1f\n",
            per(z), per(pois), per(fisher50), per(mcnemar)))
cat(sprintf("  fisher.test of 10,000,000 units %.1f\n", per(fisherBig, 5)))
R
