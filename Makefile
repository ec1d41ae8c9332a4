# The project's commands. `make test` and `make run` install what they need first.
.PHONY: all deps build run test windows asan demo clean

BUILD_DIR := build/debug
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset debug
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The Windows program, cross-built with MinGW-w64.
windows: deps
	cmake --preset windows
	cmake --build build/windows -j $(JOBS)

# Builds everything (the native programs and tests, the Windows program) and runs every test.
test: build windows
	cmake --preset debug -DM47_WINDOWS_BUILD_DIR=$(CURDIR)/build/windows
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake --preset asan
	cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

# Starts the simulator: the desktop app when it is built, else a short headless demo.
run: build
	@if [ -x $(BUILD_DIR)/shell/desktop/m47qv ]; then \
	  $(BUILD_DIR)/shell/desktop/m47qv; \
	else \
	  $(MAKE) --no-print-directory demo; \
	fi

demo: build
	$(BUILD_DIR)/shell/script/m47qv-script --dir $(BUILD_DIR) scripts/demo.m47

clean:
	rm -rf build
