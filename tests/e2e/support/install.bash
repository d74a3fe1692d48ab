# The program installed from its build folder with cmake --install, for the walks that
# need an installed Folivant (source session.bash first).

# The build folder that holds the program under test.
build_folder() {
    local folder
    folder=$(dirname "$FOLIVANT")
    until [ -f "$folder/CMakeCache.txt" ]; do
        [ "$folder" != / ] || fail "no build folder above $FOLIVANT"
        folder=$(dirname "$folder")
    done
    echo "$folder"
}

# Installs the program below the prefix (the variables of the environment, such as
# DESTDIR, apply).
install_into() {
    cmake --install "$(build_folder)" --prefix "$1" >"$E2E_WORK/install.log" 2>&1 ||
        fail "cmake --install --prefix $1 failed: $(cat "$E2E_WORK/install.log")"
}
