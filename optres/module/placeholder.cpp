// Keeps the static library non-empty while its folders fill.
