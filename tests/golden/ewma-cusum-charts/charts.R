# The EWMA and CUSUM charts of series.dat drawn by plain R (base graphics), to lay beside
# the program's pictures of the same series:
#   ewma-cusum-charts series.dat --chart-variables X --lambda 0.1 --l 2.7 --target 10 --sigma 1
#   ewma-cusum-charts series.dat --chart-variables X --chart-type cusum --target 10 --sigma 1
# Run: Rscript charts.R OUTDIR   (writes OUTDIR/ewma-r.png and OUTDIR/cusum-r.png)
args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) > 0) args[1] else "."
here <- dirname(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE)[1]))
x <- read.table(file.path(here, "series.dat"), header = TRUE)$X
n <- length(x); i <- seq_len(n)
mu0 <- 10; sigma <- 1

# EWMA, lambda 0.1, L 2.7, exact (time-varying) limits.
lambda <- 0.1; L <- 2.7
z <- stats::filter(lambda * x, 1 - lambda, method = "recursive", init = mu0)
w <- L * sigma * sqrt(lambda / (2 - lambda) * (1 - (1 - lambda)^(2 * i)))
ucl <- mu0 + w; lcl <- mu0 - w
out.e <- which(z > ucl | z < lcl)
png(file.path(out, "ewma-r.png"), width = 1600, height = 1000, res = 120)
par(mar = c(5, 4, 4, 7))
plot(i, z, type = "b", pch = 19, col = "blue", ylim = range(z, ucl, lcl),
     xlab = "Point", ylab = "EWMA", main = "EWMA Chart of X (R)",
     sub = sprintf("lambda = %g, L = %g, target = %g, sigma = %g", lambda, L, mu0, sigma))
lines(i, ucl, col = "red"); lines(i, lcl, col = "red"); abline(h = mu0, col = "darkgreen")
points(out.e, z[out.e], pch = 19, col = "red")
text(out.e, z[out.e], "O", pos = 3, col = "red")
mtext(sprintf("UCL = %.6g", ucl[n]), side = 4, at = ucl[n], las = 1, cex = 0.7, col = "red")
mtext(sprintf("LCL = %.6g", lcl[n]), side = 4, at = lcl[n], las = 1, cex = 0.7, col = "red")
dev.off()

# Tabular CUSUM, k 0.5, h 5 (sigma units of the means), sums from 0.
K <- 0.5 * sigma; H <- 5 * sigma
up <- lo <- numeric(n); cu <- cl <- 0
for (j in i) {
  cu <- max(0, x[j] - (mu0 + K) + cu); cl <- max(0, (mu0 - K) - x[j] + cl)
  up[j] <- cu; lo[j] <- cl
}
sig <- which(up > H | lo > H)
png(file.path(out, "cusum-r.png"), width = 1600, height = 1000, res = 120)
par(mar = c(5, 4, 4, 7))
plot(i, up, type = "b", pch = 19, col = "blue", ylim = range(up, -lo, H, -H),
     xlab = "Point", ylab = "Cumulative Sum", main = "CUSUM Chart of X (R)",
     sub = sprintf("k = %g, h = %g, target = %g, sigma = %g", 0.5, 5, mu0, sigma))
lines(i, -lo, type = "b", pch = 19, lty = 2, col = "blue")
abline(h = c(H, -H), col = "red"); abline(h = 0, col = "darkgreen")
points(sig, up[sig], pch = 19, col = "red")
text(sig, up[sig], "O", pos = 3, col = "red")
legend("bottomleft", c("C+", "-C-"), lty = c(1, 2), pch = 19, col = "blue", bty = "n")
mtext(sprintf("H = %g", H), side = 4, at = H, las = 1, cex = 0.7, col = "red")
mtext(sprintf("-H = %g", -H), side = 4, at = -H, las = 1, cex = 0.7, col = "red")
dev.off()
cat("EWMA outside:", out.e, " CUSUM signals:", sig, "\n")
