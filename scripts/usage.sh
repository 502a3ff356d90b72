# Sourced by the scripts of this folder: `--help` or `-h` as the first
# argument prints the script's leading comment (its usage) and exits 0.
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,/^[^#]/{/^#/{s/^# \{0,1\}//;p}}' "$0"
  exit 0
fi
