#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing Folivant needs and that
# this machine lacks. Usage: scripts/install-deps.sh run|test|bench
# (bench: what bench/run-benchmarks.sh needs besides the tests' packages: the Russian
# dictionary its books are made from, the real Russian text of its real-text books, and the
# reader it times the program against; the tests read real text from fortunes-ru)
set -euo pipefail

build_packages=(cmake g++ make pkg-config qt6-base-dev qt6-svg-dev libqt6svg6 libuchardet-dev libzip-dev zlib1g-dev libxml2-dev libfontconfig-dev
                fonts-dejavu-core qt6-translations-l10n shared-mime-info desktop-file-utils xdg-utils dpkg-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool openbox x11-utils libx11-dev
               x11-apps imagemagick libglib2.0-bin perl clang-format libxml2-utils lintian appstream fortunes-ru)
bench_packages=(hunspell-ru fbreader debian-faq-ru)

wanted=("${build_packages[@]}")
case "${1:-run}" in
  test) wanted+=("${test_packages[@]}") ;;
  bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}") ;;
esac
if [ "${FOLIVANT_FUZZ:-0}" = 1 ]; then
  wanted+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Устанавливаю недостающие пакеты: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  runner=()
elif command -v sudo >/dev/null 2>&1; then
  runner=(sudo)
else
  echo "Не хватает пакетов (${missing[*]}), а установить их некому: запустите от root или установите sudo." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${runner[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${runner[@]}" apt-get update
  "${runner[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || {
    echo "Не удалось установить пакеты: ${missing[*]}" >&2
    exit 1
  }
fi
