# Reference coefficients of tests/hypothesis/expected_mean_squares_test.cpp (R 4.2, stats).
#   Rscript tests/hypothesis/r/expected_mean_squares.R > tests/hypothesis/r/expected_mean_squares.txt
# Random balanced designs of one to five factors (2 or 3 levels, fixed or random, nested at
# random without cycles, 1 to 3 replicates). Each design is laid out in full and every term's
# expected mean square is found from the design matrices alone: with Z_k the indicator
# matrix of term k's cells (model.matrix of the interaction of its factors and the factors
# they are nested within) and P_j the projection onto term j's own subspace (its cells' span
# less the span of the terms inside it), the coefficient of term k in E(MS_j) is
# tr(P_j Z_k Z_k') / df_j = ||P_j Z_k||^2 / df_j. The restricted mixed model keeps term k
# only when every factor of k that j lacks is random.
# Output, one design after another:
#   design F n
#   row F|R levels [in LETTERS]      (F lines, factors A..)
#   term LETTERS df K=coef ...       (every term; K its components, coef > 0)
set.seed(20261213)
ndesigns <- 60

span_proj <- function(X, Y) if (is.null(X)) 0 * Y else qr.fitted(qr(X), Y)
rank_of <- function(X) if (is.null(X)) 0 else qr(X)$rank

for (d in seq_len(ndesigns)) {
  nf <- sample(1:5, 1)
  lev <- sample(2:3, nf, replace = TRUE)
  fixed <- sample(c(TRUE, FALSE), nf, replace = TRUE)
  n <- sample(1:3, 1)
  # A factor may be nested within factors before it in a random order (no cycles).
  ord <- sample(nf)
  nest <- matrix(FALSE, nf, nf)
  for (a in seq_len(nf)) for (b in seq_len(nf))
    if (match(a, ord) > match(b, ord) && runif(1) < 0.3) nest[a, b] <- TRUE
  clo <- nest
  repeat {
    new <- clo | ((clo + 0) %*% (clo + 0) > 0)
    if (all(new == clo)) break
    clo <- new
  }
  grid <- expand.grid(c(lapply(lev, seq_len), list(rep = seq_len(n))))
  names(grid) <- c(LETTERS[seq_len(nf)], "rep")
  for (v in names(grid)) grid[[v]] <- factor(grid[[v]])

  # Terms: sets of factors none of which is nested within another of the set.
  terms <- list()
  for (size in seq_len(nf)) for (s in combn(nf, size, simplify = FALSE)) {
    if (any(clo[s, s])) next
    cells <- sort(union(s, which(apply(clo[s, , drop = FALSE], 2, any))))
    terms[[length(terms) + 1]] <- list(s = s, cells = cells)
  }
  Z <- lapply(terms, function(t) {
    f <- if (length(t$cells) == 1) grid[[t$cells]] else interaction(grid[t$cells], drop = TRUE)
    model.matrix(~ f - 1)
  })

  cat("design", nf, n, "\n")
  for (i in seq_len(nf)) {
    within <- paste(LETTERS[which(nest[i, ])], collapse = "")
    cat("row", if (fixed[i]) "F" else "R", lev[i], if (nchar(within)) paste("in", within) else "",
        "\n")
  }
  for (j in seq_along(terms)) {
    inside <- Filter(function(k) k != j && all(terms[[k]]$cells %in% terms[[j]]$cells) &&
                       length(terms[[k]]$cells) < length(terms[[j]]$cells), seq_along(terms))
    sub <- do.call(cbind, c(list(rep(1, nrow(grid))), Z[inside]))
    df <- rank_of(Z[[j]]) - rank_of(sub)
    parts <- character(0)
    for (k in seq_along(terms)) {
      extra <- setdiff(terms[[k]]$s, terms[[j]]$s)
      if (any(fixed[extra])) next
      PZ <- span_proj(Z[[j]], Z[[k]]) - span_proj(sub, Z[[k]])
      coef <- sum(PZ^2) / df
      if (coef > 1e-9) parts <- c(parts, sprintf("%s=%.6f", paste(LETTERS[terms[[k]]$s], collapse = ""), coef))
    }
    cat("term", paste(LETTERS[terms[[j]]$s], collapse = ""), df, parts, "\n")
  }
}
