# make run [DIR=path] [ARGS=...]   build and start zoetix (on the demo animations by default)
# make test                        build and run every test
# make bench                       build and run the benchmarks
# make install [PREFIX=/usr/local] [DESTDIR=...]   install zoetix, flicdump, their manual
#                                  pages and the demo animations

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
DIR ?= $(BUILD)/demo
ARGS ?=
PREFIX ?= /usr/local

.PHONY: all build run test bench install clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/zoetix $(ARGS) -- "$(DIR)"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# DESTDIR, when set, is put before every installed path (for building a package).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD)
