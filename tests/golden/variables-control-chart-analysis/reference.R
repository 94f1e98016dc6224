# Reference values of the variables-control-chart-analysis golden reports (R 4.2.2):
# Rscript tests/golden/variables-control-chart-analysis/reference.R from the repository root.
d <- read.delim("examples/process.sorvel", header = FALSE, skip = 5, stringsAsFactors = FALSE,
                col.names = c("Subgroup", "Diameter", "Machine", "Shift", "Date"))
d <- d[!is.na(d$Diameter), ]
d$Code <- match(d$Shift, unique(d$Shift))  # text levels coded in order of first occurrence
first <- tapply(d$Code, d$Subgroup, function(s) s[1])
d$Set <- first[as.character(d$Subgroup)]
s1 <- d[d$Set == 1, ]
print(anova(lm(Diameter ~ factor(Subgroup), data = s1)), digits = 7)
m <- tapply(s1$Diameter, s1$Subgroup, mean); r <- tapply(s1$Diameter, s1$Subgroup, function(x) diff(range(x)))
print(unlist(cor.test(m, r)[c("estimate", "p.value")]))
print(c(mean = mean(s1$Diameter), sd = sd(s1$Diameter), n = nrow(s1)))
a <- anova(lm(y ~ factor(subgroup), data = read.csv("tests/golden/variables-control-chart-analysis/anova.csv")))
print(a, digits = 7)
