#!/bin/sh
# Builds the benchmarks into BUILD_DIR (default: build), generates the books they read
# there, and runs them.
#   bench/run-benchmarks.sh [BUILD_DIR]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
cmake -S "$source_dir" -B "$build_dir" -DFOLIVANT_BENCH=ON >/dev/null
cmake --build "$build_dir" --target bench_open_book -j3 >/dev/null
books="$build_dir/bench/books"
mkdir -p "$books"
book="$books/book-3mb-cp1251.txt"
[ -f "$book" ] || "$source_dir/bench/generate-book.pl" 3000000 windows-1251 >"$book"
QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_open_book" "$book"
