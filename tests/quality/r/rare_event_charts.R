# Reference values of the g and t charts, by hand in base R and MASS (no control-chart
# package with g or t charts is packaged for Debian 12). Rscript tests/quality/r/rare_event_charts.R
options(digits = 15)
a <- pnorm(-3)
g_chart <- function(x) {
  m <- mean(x); p <- 1 / (m + 1)
  c(mean = m, p = p,
    ucl_prob = qgeom(1 - a, p), lcl_prob = floor(log1p(-a) / log1p(-p)),
    ucl_norm = m + 3 * sqrt(m * (m + 1)))
}
t_chart <- function(t, power) {
  # d2(2) = 1.12838, the table the individuals charts use (2/sqrt(pi) = 1.1283792)
  y <- t^power; mr <- mean(abs(diff(y))); s <- mr / 1.12838
  c(power = power, ymean = mean(y), mrbar = mr, cl = mean(y)^(1 / power),
    ucl = (mean(y) + 3 * s)^(1 / power),
    lcl = if (mean(y) - 3 * s > 0) (mean(y) - 3 * s)^(1 / power) else NA,
    above = sum(y > mean(y) + 3 * s), below = sum(y < mean(y) - 3 * s))
}
# The Weibull shape by maximum likelihood: the root of the profile score, and MASS's fit.
weibull_shape <- function(t) {
  l <- log(t / max(t))
  uniroot(function(b) 1 / b + mean(l) - sum(exp(b * l) * l) / sum(exp(b * l)),
          c(1e-3, 1e3), tol = 1e-14)$root
}
# g chart: opportunities between events (gaps.csv), and days between the events of
# dates.csv.
gaps <- read.csv("tests/golden/rare-event-charts/gaps.csv")$Gap
print(g_chart(gaps))
d <- read.csv("tests/golden/rare-event-charts/dates.csv")$Date
d <- ifelse(nchar(d) == 10, paste(d, "00:00"), d)
days <- as.numeric(diff(as.POSIXct(d, tz = "UTC", format = "%Y-%m-%d %H:%M")), units = "days")
print(days)
print(g_chart(days))
print(t_chart(days, 1 / 3.6))
# t chart: R's faithful$waiting, the first 60 waits between eruptions (minutes).
w <- faithful$waiting[1:60]
print(t_chart(w, 1 / 3.6))
b <- weibull_shape(w)
print(c(shape = b, mass = unname(MASS::fitdistr(w, "weibull")$estimate["shape"])))
print(t_chart(w, b / 3.6))
