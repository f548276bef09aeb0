# make run    set up, build and start the program
# make test   set up, build and run every test (SANITIZE=1 for ASan + UBSan)
# make bench  run every benchmark and print one table
BUILD ?= build
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DTUNEFOLD_SANITIZE=ON
endif

.PHONY: setup build run test bench fuzz clean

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

# Builds every fuzz target and runs each on its seeds and then for FUZZ_SECONDS (default 30).
fuzz: setup
	@scripts/fuzz.sh

clean:
	rm -rf build build-sanitize build-fuzz fuzz-out
