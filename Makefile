# make run    set up, build and start the program
# make test   set up, build and run every test (SANITIZE=1 for ASan + UBSan; CORE=1 builds and
#             tests only the libraries below the windows, with no Qt Widgets on the include path)
# make bench  run every benchmark and print one table
# make install  build and install into PREFIX (default /usr/local), below DESTDIR when it is set
# make package  build the Debian package $(BUILD)/tunefold_<version>_<arch>.deb
# WERROR=ON turns every compiler warning into an error (CI builds).
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
WERROR ?= OFF
CMAKE_FLAGS += -DTUNEFOLD_WERROR=$(WERROR)
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DTUNEFOLD_SANITIZE=ON
endif
ifeq ($(CORE),1)
BUILD := $(BUILD)-core
CMAKE_FLAGS += -DTUNEFOLD_WIDGETS=OFF
endif

.PHONY: setup build run test bench install package fuzz clean

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tunefold

test: build
	@QT_QPA_PLATFORM=offscreen scripts/with-pulse.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@QT_QPA_PLATFORM=offscreen scripts/with-pulse.sh bench/run.sh $(BUILD)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 "$$PWD"/tunefold_*.deb

# Builds every fuzz target and runs each on its seeds and then for FUZZ_SECONDS (default 30).
fuzz: setup
	@scripts/fuzz.sh

clean:
	rm -rf build build-core build-sanitize build-sanitize-core build-fuzz fuzz-out
