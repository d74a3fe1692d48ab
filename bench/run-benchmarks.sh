#!/bin/sh
# Builds the benchmarks into BUILD_DIR (default: build) as a release build, generates
# the books they read there, and runs them all; each line shows a ratio beside its target.
#   bench/run-benchmarks.sh [BUILD_DIR]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DFOLIVANT_BENCH=ON >/dev/null
cmake --build "$build_dir" --target bench_open_book bench_window bench_database_scan bench_fiction_book -j"$(nproc)" >/dev/null
books="$build_dir/bench/books"
mkdir -p "$books"
generate() {  # CHARACTERS FORM FILE
    [ -f "$books/$3" ] || "$source_dir/bench/generate-book.pl" "$1" "$2" >"$books/$3"
}
generate 3000000 windows-1251 book-3mb-cp1251.txt
generate 30000000 windows-1251 book-30mb-cp1251.txt
generate 3000000 utf-8 book-3mb-utf8.txt
generate 3000000 rtf book-3mb.rtf
printf 'x\n' >"$books/warm-up.txt"

export QT_QPA_PLATFORM=offscreen
quiet() { "$@" 2>/dev/null; }
quiet "$build_dir/bench/bench_open_book" "$books"
quiet "$build_dir/bench/bench_open_book" --memory "$books/book-3mb-cp1251.txt" "$books/warm-up.txt"
quiet "$build_dir/bench/bench_window" "$books"
quiet "$build_dir/bench/bench_fiction_book" "$books/book-3mb-cp1251.txt"
scratch=$(mktemp -d)
quiet "$build_dir/bench/bench_database_scan" "$scratch"
rmdir "$scratch"
