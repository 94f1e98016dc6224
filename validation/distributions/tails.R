# Reference values of the distribution functions at ordinary and far-tail arguments, from
# R's pnorm, pt, pchisq, pf and their quantile functions (which compute the smaller tail
# directly, to about 1e-15 relative). Arguments are printed to 15 digits, which give the
# same doubles back. Run: Rscript tails.R > tails.txt
# Each line: function side arguments... value (side: lower P(X < x), upper P(X > x)).
cat("# written by tails.R beside this file,", R.version.string, "\n")
out <- function(f, side, args, value)
  cat(f, side, sprintf("%.15g", args), sprintf("%.17g", value), "\n")
for (z in c(-1.96, 0.5, 1.645, 3, 8, 20, 37)) {
  out("normal", "upper", z, pnorm(z, lower.tail = FALSE))
  out("normal", "lower", -z, pnorm(-z))
}
for (a in list(c(2.0, 5), c(-1.5, 12), c(3.5, 30), c(10, 3), c(40, 10), c(1e3, 50), c(2.5, 1000))) {
  out("t", "upper", a, pt(a[1], a[2], lower.tail = FALSE))
  out("t", "lower", a, pt(a[1], a[2]))
}
for (a in list(c(3.84, 1), c(10, 5), c(0.01, 4), c(100, 10), c(400, 20), c(1500, 1000), c(1e-6, 2))) {
  out("chisq", "upper", a, pchisq(a[1], a[2], lower.tail = FALSE))
  out("chisq", "lower", a, pchisq(a[1], a[2]))
}
for (a in list(c(4.0, 3, 20), c(1, 10, 10), c(0.05, 5, 8), c(50, 4, 30), c(1e3, 2, 2), c(1.2, 200, 300))) {
  out("F", "upper", a, pf(a[1], a[2], a[3], lower.tail = FALSE))
  out("F", "lower", a, pf(a[1], a[2], a[3]))
}
for (p in c(0.05, 0.001, 1e-10, 1e-100)) {
  out("normal-quantile", "upper", p, qnorm(p, lower.tail = FALSE))
  out("t-quantile", "upper", c(p, 10), qt(p, 10, lower.tail = FALSE))
  out("chisq-quantile", "upper", c(p, 5), qchisq(p, 5, lower.tail = FALSE))
  out("F-quantile", "upper", c(p, 4, 20), qf(p, 4, 20, lower.tail = FALSE))
}
