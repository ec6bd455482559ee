# make run [DIR=path] [ARGS=...]   build and start zoetix (on the demo animations by default);
#                                  needs only a C++ compiler, CMake and make
# make test [CTEST_ARGS=...]       install what the tests need (make deps), build, run every
#                                  test and list the ones skipped with their reasons
# make deps                        install the Debian packages of setup/debian-packages that
#                                  are missing (as root, or through sudo; else print the line)
# make bench                       build and run the benchmarks
# make install [PREFIX=/usr/local] [DESTDIR=...]   install zoetix, flicdump, their manual
#                                  pages, the desktop entry and the demo animations
# CMAKE_FLAGS=...                  flags for cmake; the build directory is configured afresh
#                                  whenever they change

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
DIR ?= $(BUILD)/demo
ARGS ?=
CTEST_ARGS ?=
PREFIX ?= /usr/local

.PHONY: all configure build run deps test bench install clean

all: build

# Decides itself whether cmake has to run (setup/configure says when).
configure:
	@setup/configure "$(BUILD)" $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/zoetix $(ARGS) -- "$(DIR)"

deps:
	@setup/install-packages

# Where the packages cannot be installed (no root, no sudo), the line to run is printed and
# the tests that need them skip, saying so.
test:
	@setup/install-packages || [ $$? -eq 3 ]
	@$(MAKE) --no-print-directory build
	@status=0; ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS) || status=$$?; \
	    setup/skipped-tests "$(BUILD)"; exit $$status

bench: build
	@[ -d $(BUILD)/bench ] || { cat $(BUILD)/zoetix-left-out; exit 1; }
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# DESTDIR, when set, is put before every installed path (for building a package).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD)
