#!/usr/bin/env bash
# The work of bench_msa_nominal done by R: 100,000 items, 3 appraisers x 3 trials, 3 codes
# (each rating the true class 4 times in 5), the true classes as the standard and code 1 as
# the acceptable code: the appraisers' modes, vcd::Kappa of every trial pair, appraiser pair
# and appraiser against the standard with their 2 x 2 category tables (with and without the
# acceptable code), Fleiss' kappa by hand over each appraiser's trials and over the modes
# (overall and per category, with and without the code), and the system validity. Median
# of 5 runs, elapsed and CPU seconds. A measurement tool only (Debian: r-base-core,
# r-cran-vcd), never needed to build or run the program.
#   bench/msa_nominal_anchors.sh
set -euo pipefail
Rscript - <<'R'
suppressMessages(library(vcd))
set.seed(20261213)
n <- 1e5
std <- sample.int(3, n, replace = TRUE)
rate <- function() ifelse(runif(n) < 0.8, std, sample.int(3, n, replace = TRUE))
trials <- lapply(1:3, function(a) sapply(1:3, function(t) rate()))
mode3 <- function(m) {  # smallest of the most frequent codes, else the first trial
  cnt <- sapply(1:3, function(k) rowSums(m == k)); top <- pmax(cnt[, 1], cnt[, 2], cnt[, 3])
  best <- ifelse(cnt[, 1] == top, 1, ifelse(cnt[, 2] == top, 2, 3))
  ifelse(top == 1, m[, 1], best)
}
kap <- function(a, b) {  # the full table's kappa and every category's 2 x 2, with and without code 1
  full <- table(factor(a, 1:3), factor(b, 1:3)); rows <- list()
  for (m in list(full, full[-1, -1])) {
    rows <- c(rows, list(Kappa(m), confint(Kappa(m))))
    for (x in seq_len(nrow(m))) {
      d <- m[x, x]; r <- sum(m[x, ]) - d; k <- sum(m[, x]) - d
      rows[[length(rows) + 1]] <- Kappa(matrix(c(d, k, r, sum(m) - d - r - k), 2))
    }
  }
  rows
}
fleiss <- function(r, excl = NULL) {
  if (!is.null(excl)) r <- r[rowSums(r == excl) == 0, , drop = FALSE]
  b <- ncol(r); N <- nrow(r); m <- sapply(1:3, function(k) rowSums(r == k))
  P <- colSums(m) / (N * b); po <- mean((rowSums(m^2) - b) / (b * (b - 1))); pc <- sum(P^2)
  cat_k <- sapply(1:3, function(k) { x <- m[, k]; 1 - sum(x * (b - x)) / (N * b * (b - 1) * P[k] * (1 - P[k])) })
  c((po - pc) / (1 - pc), cat_k)
}
sysval <- function(ap, s) {
  N <- length(s); mi <- sapply(1:3, function(k) rowSums(ap == k)); sc <- tabulate(s, 3); S <- colSums(mi)
  O <- sum(ap == s)
  V <- (sum(mi^2 %*% sc) - sum((mi %*% sc)^2) / N - sum(sc * S^2) / N + sum(sc * S)^2 / N^2) / (N - 1)
  pnorm((O - sum(sc * S) / N) / sqrt(V), lower.tail = FALSE)
}
work <- function() {
  modes <- sapply(trials, mode3)
  out <- list()
  for (a in 1:3) {
    m <- trials[[a]]
    for (p in list(c(1, 2), c(1, 3), c(2, 3))) out <- c(out, kap(m[, p[1]], m[, p[2]]))
    out <- c(out, fleiss(m), fleiss(m, 1))
  }
  for (p in list(c(1, 2), c(1, 3), c(2, 3))) out <- c(out, kap(modes[, p[1]], modes[, p[2]]))
  out <- c(out, fleiss(modes), fleiss(modes, 1))
  for (a in 1:3) out <- c(out, kap(modes[, a], std))
  c(out, sysval(modes, std))
}
t <- replicate(5, system.time(work())[c("elapsed", "user.self", "sys.self")])
v <- sprintf("R %s.%s", R.version$major, R.version$minor)
cat(sprintf("%s: nominal report work, 100,000 items x 3 x 3: %.3f s elapsed, %.3f s CPU (median of 5)\n",
            v, median(t[1, ]), median(t[2, ] + t[3, ])))
R
