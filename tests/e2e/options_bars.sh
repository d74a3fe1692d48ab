#!/usr/bin/env bash
# The options dialog hides the toolbar (and the status bar), the choice survives a
# restart, and the toolbar and the menu bar are never hidden together: ticking one box
# shows the other bar, and a store that marks both hidden starts with the toolbar shown.
# What the window shows is read from pictures of it, what is kept from the store file.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home
options="^Дополнительно :\$"

# Opens the options on the page "Доп. возможности" (Ctrl+Tab from the page tabs) with the
# focus on the page tabs; the boxes follow in the order of the Tab key: the two buttons,
# then "Кнопки с надписями", the toolbar's, the status bar's and the menu bar's boxes.
open_options_page() {
    focus "$MAIN_WINDOW"
    keys F1
    focus "$(wait_window "$options")"
    keys ctrl+Tab
}
close_options() {
    keys Escape
    wait_window_gone "$options"
}
shot_shows() {
    window_shot "$E2E_WORK/$1.png"
    expect_bars "$E2E_WORK/$1.png" "$2" "$3" "$4"
}

# First run: the defaults; then the toolbar's box, which brings the menu bar back, and the
# status bar's box.
start_program
shot_shows defaults shown hidden shown
open_options_page
keys Tab Tab Tab Tab space Tab space
close_options
expect_registry_value "Панель" 1
expect_registry_value "Меню" 0
expect_registry_value "Инфо" 1
shot_shows toolbar-hidden hidden shown hidden
close_program

# The next start shows the window as it was left; the menu bar's box hides the menu bar
# and brings the toolbar back.
start_program
shot_shows restarted hidden shown hidden
open_options_page
keys Tab Tab Tab Tab Tab Tab space
close_options
expect_registry_value "Панель" 0
expect_registry_value "Меню" 1
shot_shows menu-hidden shown hidden hidden
close_program

# Both bars marked hidden by other means: the menu bar's option, loaded last, wins; closing
# the options dialog stores what the boxes then say.
sed -i 's/^"Панель"="0"$/"Панель"="1"/' "$(registry_file)"
expect_registry_value "Панель" 1
start_program
shot_shows both-marked shown hidden hidden
open_options_page
close_options
expect_registry_value "Панель" 0
expect_registry_value "Меню" 1
close_program
echo "options and bars: passed"
