# Reference firings of tests/quality/control_tests_test.cpp (RuleSetTest.AgreesWithR), by
# hand (R 4.2.2): an individuals series, centre its mean, sigma MRbar / 1.128, and the
# rules of the Western Electric and Nelson sets, each fired at every point that completes
# its pattern (runs and trends at every point once long enough; k of m on one side when
# the point itself is beyond on that side).
x <- c(10.2, 9.8, 10.1, 10.4, 9.9, 10.0, 10.3, 11.1, 10.9, 10.2, 10.5, 10.6, 10.3,
       10.4, 10.2, 10.5, 10.3, 10.6, 9.5, 9.6, 10.1, 9.3, 9.4, 9.9, 10.0, 9.8, 10.1, 9.9,
       10.2, 9.8, 10.1, 9.9, 10.2, 9.8, 10.1, 9.9, 10.2, 9.8, 11.6)
n <- length(x)
cl <- mean(x)
sg <- mean(abs(diff(x))) / 1.128
z <- (x - cl) / sg
cat(sprintf("n %d centre %.12g sigma %.12g\n", n, cl, sg))
last <- function(i, L) if (i >= L) (i - L + 1):i else integer(0)
rule <- list()
rule$beyond3 <- function(i) abs(z[i]) > 3
rule$side <- function(L) function(i) {
  w <- last(i, L); length(w) == L && (all(z[w] > 0) || all(z[w] < 0))
}
rule$trend <- function(L) function(i) {
  w <- last(i, L); length(w) == L && (all(diff(x[w]) > 0) || all(diff(x[w]) < 0))
}
rule$alternating <- function(L) function(i) {
  w <- last(i, L); if (length(w) < L) return(FALSE)
  d <- sign(diff(x[w])); all(d != 0) && all(d[-1] == -d[-length(d)])
}
rule$kofm <- function(k, m, a) function(i) {
  w <- last(i, m); if (length(w) < m) return(FALSE)
  (z[i] > a && sum(z[w] > a) >= k) || (z[i] < -a && sum(z[w] < -a) >= k)
}
rule$within1 <- function(L) function(i) { w <- last(i, L); length(w) == L && all(abs(z[w]) < 1) }
rule$beyond1both <- function(L) function(i) {
  w <- last(i, L); length(w) == L && all(abs(z[w]) > 1) && any(z[w] > 0) && any(z[w] < 0)
}
report <- function(name, rules) {
  for (r in seq_along(rules)) {
    at <- which(sapply(seq_len(n), rules[[r]]))
    cat(sprintf("%s %d: %s\n", name, r, paste(at, collapse = ",")))
  }
}
report("Western Electric", list(rule$beyond3, rule$kofm(2, 3, 2), rule$kofm(4, 5, 1), rule$side(8)))
report("Nelson", list(rule$beyond3, rule$side(9), rule$trend(6), rule$alternating(14),
                      rule$kofm(2, 3, 2), rule$kofm(4, 5, 1), rule$within1(15),
                      rule$beyond1both(8)))
