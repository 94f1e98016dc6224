#!/usr/bin/env bash
# The work of bench_chart_analysis done by base R, vectorised, on 200,000 subgroups of 5
# N(10, 2) values in four sets (medians of 5 runs), to set beside the benchmark's numbers
# (run them side by side: the machine's load moves both). A measurement tool only (Debian:
# r-base-core), never needed to build or run the program.
#   bench/chart_analysis_anchors.sh
set -euo pipefail

echo "R $(Rscript -e 'cat(paste(R.version$major, R.version$minor, sep = "."))'):"
Rscript - <<'R'
set.seed(20261210)
x <- matrix(rnorm(1e6, 10, 2), nrow = 5)
set <- rep(1:4, each = 50000)
med <- function(n, f) median(replicate(n, system.time(f())[["elapsed"]]))
report <- function() {
  m <- colMeans(x)
  r <- pmax(x[1, ], x[2, ], x[3, ], x[4, ], x[5, ]) - pmin(x[1, ], x[2, ], x[3, ], x[4, ], x[5, ])
  s <- sqrt(colSums((x - rep(m, each = 5))^2) / 4)
  for (k in 1:4) {
    i <- set == k
    g <- mean(m[i]); sigma <- mean(r[i]) / 2.32593
    ssb <- 5 * sum((m[i] - g)^2); ssw <- 4 * sum(s[i]^2)
    f <- (ssb / (sum(i) - 1)) / (ssw / (4 * sum(i)))
    p <- pf(f, sum(i) - 1, 4 * sum(i), lower.tail = FALSE)
    ct <- cor.test(m[i], r[i])
    S <- sqrt((ssb + ssw) / (5 * sum(i) - 1))
    cp <- 12 / (6 * sigma); cpk <- min(16 - g, g - 4) / (3 * sigma)
    cpm <- 12 / (6 * sqrt(sigma^2 + (g - 10)^2)); pp <- 12 / (6 * S)
    v <- x[, i]
    above <- sum(v > 16); below <- sum(v < 4)
  }
  invisible(c(p, ct$p.value, cp, cpk, cpm, pp, above, below))
}
grid <- function() {
  m <- colMeans(x)
  r <- pmax(x[1, ], x[2, ], x[3, ], x[4, ], x[5, ]) - pmin(x[1, ], x[2, ], x[3, ], x[4, ], x[5, ])
  n <- length(m)
  lines <- sprintf("%d\t%d\t5\t%.4f\t%.4f\t%.4f\t%.4f\t\t%.4f\t%.4f\t%.4f\t%.4f\t\t%.4f",
                   seq_len(n), set, m, m - 1, m, m + 1, r, 0, r, r + 1, r)
  invisible(lines)
}
cat(sprintf("  report (ANOVA, r, indices, observed counts per set): %.3f s\n", med(5, report)))
cat(sprintf("  point grid text (sprintf of 200,000 rows):          %.3f s\n", med(5, grid)))
R
