# Sourced by tools/run and tools/test: install what the build needs and is
# missing (Debian packages only, and only when we may), then configure.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

mirtal_need_packages() {
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v gfortran >/dev/null 2>&1 || missing+=(gfortran)
  dpkg -s liblapack-dev >/dev/null 2>&1 || missing+=(liblapack-dev)
  dpkg -s libgtest-dev >/dev/null 2>&1 || missing+=(libgtest-dev)
  if [ "${#missing[@]}" -eq 0 ]; then return 0; fi
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "installing: ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2
  else
    echo "missing packages: ${missing[*]} (run as root to install them with apt-get)" >&2
    exit 1
  fi
}

# mirtal_build <build-dir> <cmake options...>
mirtal_build() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
