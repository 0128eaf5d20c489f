# Sourced by run.sh and test.sh: makes sure the Debian packages the build needs
# are installed. Every message goes to standard error.
DD_PACKAGES=(cmake ninja-build g++ binutils clang-format libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
  libasio-dev libcpp-httplib-dev pkg-config tshark socat jq)
# The Windows DLL: MinGW-w64 (posix threads), widl and the IDL imports, Wine
# (32-bit) to run the build tool and the tests, icoutils to list resources.
DD_WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix mingw-w64-tools libwine-dev wine wine32:i386 icoutils googletest)
# The page's plotting library and the browser tests' driver come from npm
# (web/package-lock.json); the browser is Debian's.
DD_NODE_PACKAGES=(nodejs npm)
DD_BROWSER_PACKAGES=(chromium)
# The fuzz targets: libFuzzer and the sanitizers come with clang's runtime.
DD_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

dd_missing_packages() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

dd_setup() {
  dd_install "${DD_PACKAGES[@]}"
  dd_setup_npm
}

# web/node_modules as the lock file names it; again only when the lock changed.
dd_setup_npm() {
  if ! command -v npm >/dev/null; then dd_install "${DD_NODE_PACKAGES[@]}"; fi
  if [ ! -f web/node_modules/.package-lock.json ] || ! cmp -s web/package-lock.json web/node_modules/.dd-lock; then
    echo "Installing the page's npm packages (web/package-lock.json)" >&2
    (cd web && npm ci --no-audit --no-fund --loglevel=error >&2)
    cp web/package-lock.json web/node_modules/.dd-lock
  fi
}

dd_setup_browser() {
  dd_install "${DD_BROWSER_PACKAGES[@]}"
}

dd_setup_fuzz() {
  dd_install "${DD_FUZZ_PACKAGES[@]}"
}

dd_setup_windows() {
  if ! dpkg --print-foreign-architectures | grep -qx i386 && [ "$(id -u)" -eq 0 ]; then
    echo "Adding the i386 architecture (for wine32)" >&2
    dpkg --add-architecture i386
  fi
  dd_install "${DD_WINDOWS_PACKAGES[@]}"
}

dd_install() {
  local missing
  missing=$(dd_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "These Debian packages are needed and cannot be installed from here (not root):" >&2
    echo "  apt-get install $missing" >&2
    exit 1
  fi
  echo "Installing: $missing" >&2
  export DEBIAN_FRONTEND=noninteractive
  # tshark asks whether ordinary users may capture; they may not.
  echo "wireshark-common wireshark-common/install-setuid boolean false" | debconf-set-selections
  apt-get update -qq >&2
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >&2
}
