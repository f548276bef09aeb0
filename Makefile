# make run    set up, build and start the program
# make test   set up, build and run every test (SANITIZE=1 for ASan + UBSan)
# make bench  run every benchmark and print one table
# make install  build and install into PREFIX (default /usr/local), below DESTDIR when it is set
# make package  build the Debian package $(BUILD)/tunefold_<version>_<arch>.deb
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DTUNEFOLD_SANITIZE=ON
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

# Runs every fuzz target for FUZZ_SECONDS (default 60) each, then stops.
FUZZ_SECONDS ?= 60
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNEFOLD_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	@mkdir -p fuzz-out
	@for t in $$(find build-fuzz/fuzz -maxdepth 1 -type f -name "fuzz_*" -perm -u+x); do \
	    n=$$(basename $$t); mkdir -p fuzz-out/$$n; \
	    echo "== $$n ($(FUZZ_SECONDS) s)"; \
	    seeds=; [ -d fuzz/corpus/$$n ] && seeds=fuzz/corpus/$$n; \
	    QT_QPA_PLATFORM=offscreen $$t -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -artifact_prefix=fuzz-out/$$n/ \
	        fuzz-out/$$n $$seeds 2>&1 | tail -n 3 || exit 1; \
	done

clean:
	rm -rf build build-sanitize build-fuzz fuzz-out
