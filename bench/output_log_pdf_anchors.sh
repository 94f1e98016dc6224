#!/usr/bin/env bash
# The anchor of bench_output_log_pdf: R 4.2's pdf() device writing 200 entries to one PDF
# (A4), as the benchmark's log holds them: 100 pages with a summary table of 99 values set
# as text, and 100 pages with that table and an individuals chart of the 99 values (points,
# joining line, centre and limit lines), median of 3. A measurement tool only (Debian:
# r-base-core), never needed to build or run the program.
#   bench/output_log_pdf_anchors.sh
set -euo pipefail
Rscript -e '
set.seed(20261214)
x <- rnorm(99, 10, 0.014)
table <- capture.output(print(data.frame(Variable = "Diameter", N = length(x), Mean = mean(x),
                                         SD = sd(x), Min = min(x), Max = max(x)), digits = 5))
write_log <- function() {
  out <- tempfile(fileext = ".pdf")
  pdf(out, paper = "a4", width = 8.27, height = 11.69)
  for (i in 1:100) {
    for (chart in c(FALSE, TRUE)) {
      plot.new()
      text(0, 1, sprintf("%d. Entry", 2 * i - chart), adj = c(0, 1), font = 2)
      for (k in seq_along(table)) text(0, 0.95 - 0.03 * k, table[k], adj = c(0, 1), family = "mono")
      if (chart) {
        par(fig = c(0, 1, 0, 0.6), new = TRUE)
        mr <- mean(abs(diff(x))) / 1.128
        plot(x, type = "b", pch = 20, ylab = "Diameter", xlab = "Subgroup")
        abline(h = mean(x) + c(-3, 0, 3) * mr, col = c("red", "darkgreen", "red"))
        par(fig = c(0, 1, 0, 1))
      }
    }
  }
  dev.off()
  out
}
t <- replicate(3, system.time(write_log())["elapsed"])
cat(sprintf("R pdf() of 200 entries (100 with a chart): %.0f ms (median of 3)\n", 1000 * median(t)))'
