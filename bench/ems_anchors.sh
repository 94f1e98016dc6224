#!/usr/bin/env bash
# The anchor of bench_ems: the same rules table in R 4.2 (vectorised: a 0/1/levels matrix of
# 511 terms by 10 columns and one product per pair of terms) for nine crossed factors of 99
# levels with n 99,999, half fixed, median of 5. A measurement tool only (Debian:
# r-base-core), never needed to build or run the program.
#   bench/ems_anchors.sh
set -euo pipefail
Rscript -e '
ems <- function(lev, fixed, n) {
  f <- length(lev)
  terms <- unlist(lapply(seq_len(f), function(k) combn(f, k, simplify = FALSE)), recursive = FALSE)
  inT <- t(sapply(terms, function(s) seq_len(f) %in% s))           # term x factor
  cells <- cbind(ifelse(inT, ifelse(rep(fixed, each = nrow(inT)), 0, 1),
                        rep(lev, each = nrow(inT))), n)
  text <- character(length(terms))
  for (j in seq_along(terms)) {
    keep <- which(apply(inT[, inT[j, ], drop = FALSE], 1, all))
    cols <- c(!inT[j, ], TRUE)
    coef <- apply(cells[keep, cols, drop = FALSE], 1, prod)
    keep <- keep[coef > 0]; coef <- coef[coef > 0]
    text[j] <- paste0(format(coef, scientific = FALSE), "V[",
                      sapply(terms[keep], function(s) paste(LETTERS[s], collapse = "")), "]",
                      collapse = " + ")
  }
  text
}
t <- replicate(5, system.time(ems(rep(99, 9), rep(c(TRUE, FALSE), length.out = 9), 99999))["elapsed"])
cat(sprintf("R rules table, nine factors (511 terms): %.1f ms (median of 5)\n", 1000 * median(t)))'
