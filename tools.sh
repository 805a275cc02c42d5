# Shared by run.sh and test.sh: make sure the Debian packages the project needs are present.
VELTRANE_PACKAGES="cmake ninja-build g++ qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
fonts-liberation fonts-dejavu-core poppler-utils clang libclang-rt-14-dev xvfb libxtst6 xdotool"

veltrane_need_packages() {
  local missing=""
  for p in $VELTRANE_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || {
        echo "apt-get could not install:$missing" >&2; exit 1; }
  else
    echo "Veltrane needs these Debian packages; install them as root and run again:" >&2
    echo "  apt-get install$missing" >&2
    exit 1
  fi
}
