#!/usr/bin/env bash
# The work of bench_ewma_cusum_cli done by R, each run a fresh Rscript as the benchmark's
# runs are fresh processes: read the 1,000,000 individuals of the benchmark's file, estimate
# target and sigma (mean, average moving range / d2), compute the EWMA with its exact limits
# (stats::filter) or the tabular CUSUM (a plain loop), spc's run lengths, and write a report:
# the summary with the points beyond the limits or the signals, or with a row per point.
# Wall time and peak memory from /usr/bin/time. A measurement tool only (Debian:
# r-base-core, r-cran-spc, time), never needed to build or run the program.
#   bench/ewma_cusum_cli_anchors.sh [FILE]   (default: the file bench_ewma_cusum_cli wrote)
set -euo pipefail

file=${1:-/tmp/sorvel_bench_1m_ewma_cusum.dat}
[ -f "$file" ] || { echo "run bench_ewma_cusum_cli once first (it writes $file)" >&2; exit 1; }
echo "R $(Rscript -e 'cat(paste(R.version$major, R.version$minor, sep = "."))'), $file:"
script=$(mktemp /tmp/ewma_cusum_anchor.XXXXXX.R)
trap 'rm -f "$script" /tmp/ewma_cusum_anchor_report.txt' EXIT
cat >"$script" <<'R'
args <- commandArgs(trailingOnly = TRUE)
chart <- args[1]; table <- args[2] == "full"; file <- args[3]
x <- scan(file, skip = 1, quiet = TRUE)
mu <- mean(x); s <- mean(abs(diff(x))) / 1.12838
out <- file("/tmp/ewma_cusum_anchor_report.txt", "w")
f <- function(v) formatC(v, format = "f", digits = 4)
if (chart == "ewma") {
  z <- stats::filter(0.2 * x, 0.8, method = "recursive", init = mu)
  i <- seq_along(x); u <- mu + 3 * s * sqrt(0.2 / 1.8 * (1 - 0.8^(2 * i))); l <- 2 * mu - u
  arl <- sapply(c(0, 0.5, 1, 1.5, 2), function(d) spc::xewma.arl(0.2, 3, d, sided = "two"))
  writeLines(c("EWMA Chart", formatC(arl, digits = 5, format = "fg")), out)
  o <- which(z > u | z < l)
  if (table) writeLines(paste(i, i, 1, f(x), f(z), f(l), f(u), ifelse(z > u | z < l, "O", "")), out)
  writeLines(paste(length(o), "Found"), out)
  if (!table) writeLines(paste(o, o, f(z[o]), f(l[o]), f(u[o])), out)
} else {
  K <- 0.5 * s; H <- 5 * s
  cp <- numeric(length(x)); cm <- cp; a <- 0; b <- 0
  for (i in seq_along(x)) { a <- max(0, x[i] - mu - K + a); b <- max(0, mu - K - x[i] + b); cp[i] <- a; cm[i] <- b }
  arl <- sapply(c(0, 0.5, 1, 1.5, 2), function(d) spc::xcusum.arl(0.5, 5, d, sided = "two"))
  writeLines(c("CUSUM Chart", formatC(arl, digits = 5, format = "fg")), out)
  i <- seq_along(x)
  if (table) writeLines(paste(i, i, 1, f(x), f(cp), f(cm), ifelse(cp > H | cm > H, "O", "")), out)
  sig <- which(cp > H | cm > H)
  writeLines(paste("Signals:", length(sig)), out)
  writeLines(paste(sig, sig, ifelse(cp[sig] > H, "upper", "lower"), f(pmax(cp[sig], cm[sig]))), out)
}
close(out)
R
for chart in ewma cusum; do
  for table in summary full; do
    /usr/bin/time -f "$chart, report $table: %e s, peak %M KiB" Rscript "$script" "$chart" "$table" "$file" 2>&1 | tail -1
  done
done
