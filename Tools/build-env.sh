# Sourced by the build scripts: the compiler-cache settings every machine needs. The build itself
# keys objects on paths relative to the checkout (cmake/OrvanBuild.cmake); the cache must also hold
# every preset's objects at once.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
export CCACHE_NOHASHDIR=1
