#!/usr/bin/env bash
# The anchors of bench_random_sequences: R's 999 orderings of 1..999 (sample.int, each a
# shuffle of the one before, written as tab-joined lines), and R's exponential upper and
# lower X values, median of 5. A measurement tool only (Debian: r-base-core), never needed
# to build or run the program.
#   bench/random_sequences_anchors.sh
set -euo pipefail
Rscript -e 'one <- function() system.time({
    x <- 1:999; out <- character(999)
    for (j in 1:999) { x <- x[sample.int(999)]; out[j] <- paste(x, collapse = "\t") }
  })["elapsed"]
  cat(sprintf("R 999 sequences of 999: %.3f s (median of 5)\n", median(replicate(5, one()))))
  t <- replicate(5, system.time(for (i in 1:10000) c(5 + qexp(0.1, 1/2, lower.tail = FALSE),
                                                     5 + qexp(0.1, 1/2)))["elapsed"])
  cat(sprintf("R exponential X values: %.2f us a pair (median of 5)\n", 100 * median(t)))'
