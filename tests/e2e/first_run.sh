#!/usr/bin/env bash
# A new account's first run: no settings, no documents folder, no database. The program
# writes the first-run options, shows the toolbar and the status bar without the menu bar,
# its open dialog starts in the home folder, the chosen book opens, and a bookmark added
# through Ctrl+Ins lands in the new database in the home folder, byte for byte.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home
# Nothing of the account's folders exists yet; the program makes what it needs.
rm -rf "$XDG_DOCUMENTS_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
unset XDG_DOCUMENTS_DIR

book="$HOME/Сказка о реке.txt"
cp "$TEST_DATA/story.txt" "$book"
database="$HOME/$(id -un).trdb"

start_program
# The options key with its five defaults, in their order, before anything else.
[ -f "$(registry_file)" ] || fail "no registry store file after the first start"
grep -A5 -F '[HKEY_CURRENT_USER\SOFTWARE\Kestrova\Folivant\1.0]' "$(registry_file)" >"$E2E_WORK/options"
printf '%s\n' '[HKEY_CURRENT_USER\SOFTWARE\Kestrova\Folivant\1.0]' '"Подписи"="1"' '"Панель"="0"' \
    '"Инфо"="0"' '"Меню"="1"' '"МаксЛинн"="10"' | cmp -s - "$E2E_WORK/options" ||
    fail "the first-run options are not the defaults: $(cat "$E2E_WORK/options")"
window_shot "$E2E_WORK/first.png"
expect_bars "$E2E_WORK/first.png" shown hidden shown
[ ! -e "$database" ] || fail "the start made a database before any book was opened"

# No documents folder: the open dialog starts in the home folder, so the bare name is found.
open_book_by_f2 "$(basename "$book")" "$book" "$database"
keys Down Down Down Down Down
add_bookmark "$database" "$book" 5 || fail "the program could not add the first bookmark"
close_program

# The header that closing wrote, then the one bookmark.
[ "$(stat -c %s "$database")" -eq $((104 + 228)) ] || fail "the database is $(stat -c %s "$database") bytes long"
record_bytes "$book" 1 5 | cmp -s - <(tail -c +105 "$database") || fail "the record is not the bookmark at line 5"
[ "$(int_at "$database" 12)" -gt 0 ] && [ "$(int_at "$database" 16)" -gt 0 ] || fail "the header holds no window size"
echo "first run: passed"
