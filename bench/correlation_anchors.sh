#!/usr/bin/env bash
# The work of bench_correlation done by R on data of the same shape (100,000 cases, a
# common factor, 4 decimals): cor() with cor.test()'s p-values of 50 columns, complete and
# pairwise with 1 % of the cells missing; the Spearman matrix (pairwise with missing cells
# R takes 60 s of CPU here, so it is left out); and chisq.test of the 45
# tables of 10 columns of 10 levels (90 cells). Median of 5 runs, elapsed and CPU seconds.
# Run it beside the benchmark (the machine's load moves both). A measurement tool only
# (Debian: r-base-core), never needed to build or run the program.
#   bench/correlation_anchors.sh
set -euo pipefail
Rscript - <<'R'
set.seed(20261213)
n <- 1e5
common <- rnorm(n)
x <- sapply(1:50, function(c) round(50 + 10 * (0.5 * common + rnorm(n)), 4))
xm <- x
xm[runif(length(xm)) < 0.01] <- NA
lv <- sapply(1:10, function(c) sample.int(10, n, replace = TRUE))
pvalues <- function(r, m) {
  t <- r * sqrt((m - 2) / (1 - r^2))
  2 * pt(-abs(t), m - 2)
}
pearson <- function(d, use) {
  r <- cor(d, use = use)
  m <- crossprod(!is.na(d))
  pvalues(r, m)
}
chi <- function() {
  for (i in 1:9) for (j in (i + 1):10)
    suppressWarnings(chisq.test(table(lv[, i], lv[, j]), correct = FALSE)$p.value)
}
time5 <- function(f) replicate(5, system.time(f())[c("elapsed", "user.self", "sys.self")])
v <- sprintf("R %s.%s", R.version$major, R.version$minor)
show <- function(what, t) cat(sprintf("%s: %s: %.3f s elapsed, %.3f s CPU (median of 5)\n",
                                      v, what, median(t[1, ]), median(t[2, ] + t[3, ])))
show("Pearson 50 x 50 with p, complete", time5(function() pearson(x, "everything")))
show("Pearson 50 x 50 with p, pairwise, 1 % missing", time5(function() pearson(xm, "pairwise.complete.obs")))
show("Spearman 50 x 50, complete", time5(function() cor(x, method = "spearman")))
show("chi-square, 45 tables of 10 x 10 levels", time5(chi))
R
