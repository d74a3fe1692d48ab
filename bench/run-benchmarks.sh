#!/bin/sh
# Builds the benchmarks into BUILD_DIR (default: build) as a release build, generates
# the books they read there, and runs them all; each line shows a ratio beside its target.
# With "books" behind BUILD_DIR it stops once the books are there.
#   bench/run-benchmarks.sh [BUILD_DIR [books]]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
"$source_dir/scripts/install-deps.sh" bench
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DFOLIVANT_BENCH=ON >/dev/null
cmake --build "$build_dir" --target folivant bench_open_book bench_window bench_database_scan bench_settings_store bench_anchored_bookmarks \
    bench_fiction_book -j"$(nproc)" >/dev/null
books="$build_dir/bench/books"
mkdir -p "$books"
forms="$books/ru-word-forms.txt"
if [ ! -f "$forms" ]; then
    "$source_dir/bench/expand-dictionary.pl" >"$forms.part"
    mv "$forms.part" "$forms"
fi
generate() {  # CHARACTERS FORM FILE [VOCABULARY]
    if [ ! -f "$books/$3" ]; then
        "$source_dir/bench/generate-book.pl" "$1" "$2" ${4:+"$4" "$forms"} >"$books/$3.part"
        mv "$books/$3.part" "$books/$3"
    fi
}
generate 3000000 windows-1251 book-3mb-cp1251.txt
generate 30000000 windows-1251 book-30mb-cp1251.txt
generate 3000000 utf-8 book-3mb-utf8.txt
generate 3000000 rtf book-3mb.rtf
for vocabulary in zipf uniform; do
    for size in 3 30; do
        generate ${size}000000 windows-1251 book-${size}mb-$vocabulary-cp1251.txt $vocabulary
        generate ${size}000000 utf-8 book-${size}mb-$vocabulary-utf8.txt $vocabulary
    done
done
generate 3000000 rtf book-3mb-zipf.rtf zipf
# The books of real Russian text, from Debian's packages, as they are and joined.
for kind in sayings dialogue verse prose; do
    for form in "" joined; do
        book="$books/real-$kind${form:+-$form}.txt"
        if [ ! -f "$book" ]; then
            "$source_dir/bench/real-text.pl" "$kind" $form >"$book.part"
            mv "$book.part" "$book"
        fi
    done
done
# The Zipf book as an EPUB, in chapters of forty paragraphs, and as a FictionBook book in
# UTF-8, for whole-program.sh.
[ -f "$books/book-3mb-zipf.epub" ] ||
    QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_fiction_book" --write-epub "$books/book-3mb-zipf-cp1251.txt" \
        "$books/book-3mb-zipf.epub"
[ -f "$books/book-3mb-zipf-utf8.fb2" ] ||
    QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_fiction_book" --write-fiction-book \
        "$books/book-3mb-zipf-utf8.txt" "$books/book-3mb-zipf-utf8.fb2"
printf 'x\n' >"$books/warm-up.txt"
[ "${2:-}" != books ] || exit 0

export QT_QPA_PLATFORM=offscreen
quiet() { "$@" 2>/dev/null; }
quiet "$build_dir/bench/bench_open_book" "$books"
quiet taskset -c 0,1 "$build_dir/bench/bench_open_book" --two-cores "$books"
# The whole open against reading and decoding on one thread, on every core and on two.
quiet "$build_dir/bench/bench_open_book" --floor "$books" 7
quiet taskset -c 0,1 "$build_dir/bench/bench_open_book" --floor "$books" 7
# The Zipf books' extra peak memory: no more than their text in UTF-16 and the tables of
# their paragraphs and lines.
for book in 30mb-zipf-utf8 30mb-zipf-cp1251 3mb-zipf-utf8 3mb-zipf-cp1251; do
    quiet "$build_dir/bench/bench_open_book" --memory "$books/book-$book.txt" "$books/warm-up.txt" 1
done
quiet "$build_dir/bench/bench_open_book" --memory "$books/book-3mb-cp1251.txt" "$books/warm-up.txt" 4
quiet "$build_dir/bench/bench_open_book" --memory "$books/book-3mb-uniform-cp1251.txt" "$books/warm-up.txt" 3
# The paragraphs of shapes that are not words, and of words of the same lengths, that
# bench_open_book wrote.
for paragraph in words-2000000 accents words-3000000 cjk words-5000000 tabs; do
    quiet "$build_dir/bench/bench_open_book" --memory "$books/paragraph-$paragraph.txt" "$books/warm-up.txt" 4
done
quiet "$build_dir/bench/bench_window" "$books"
quiet "$build_dir/bench/bench_anchored_bookmarks" "$books"
quiet "$build_dir/bench/bench_fiction_book" "$books/book-3mb-zipf-cp1251.txt"
quiet "$build_dir/bench/bench_fiction_book" --empty-paragraphs "$books/book-3mb-zipf-cp1251.txt"
scratch=$(mktemp -d)
quiet "$build_dir/bench/bench_database_scan" "$scratch"
rmdir "$scratch"
quiet "$build_dir/bench/bench_settings_store"
quiet "$build_dir/bench/bench_startup"
"$source_dir/bench/whole-program.sh" "$build_dir"
CORES=0,1 "$source_dir/bench/whole-program.sh" "$build_dir"
