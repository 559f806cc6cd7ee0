# Shared by run.sh and test.sh: makes sure the Debian packages the build needs are
# installed. As root it installs what is missing with apt-get; otherwise it prints
# the exact command to run and fails.

PXTERM_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libgtest-dev
  libsdl2-dev libfreetype-dev fonts-dejavu-core libpng-dev
  xvfb xdotool xclip
  cage grim xwayland libwayland-dev
  dpkg-dev file
  clang libclang-rt-14-dev clang-format
  libvterm-dev
)

pxterm_missing_packages() {
  local pkg missing=()
  for pkg in "${PXTERM_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

pxterm_install_dependencies() {
  local missing
  missing=$(pxterm_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || return 1
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing || return 1
  else
    echo "These packages are missing: $missing"
    echo "Install them with:"
    echo "  sudo apt-get install $missing"
    return 1
  fi
}
