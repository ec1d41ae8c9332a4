# The project's commands. `make test` and `make run` install what they need first.
.PHONY: all deps build run test windows asan demo docs package bench fuzz clean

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

# Starts the simulator's desktop app. Without a display it says so and points to the
# headless runner.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "m47qv: no display to open the panel on; try 'make demo' or $(BUILD_DIR)/shell/script/m47qv-script"; \
	else \
	  $(BUILD_DIR)/shell/desktop/m47qv; \
	fi

demo: build
	cd $(BUILD_DIR) && ./shell/script/m47qv-script --dir . $(CURDIR)/scripts/demo.m47

# The user guide's menu map, written again from the running screens (docs/menu_map.py), and
# the README's screenshots of the Linux app (docs/m47qv-linux-*.png), under Xvfb and openbox.
docs: build
	python3 docs/menu_map.py $(BUILD_DIR)/shell/script/m47qv-script docs/guide.md
	bash scripts/docs_screenshots.sh $(BUILD_DIR)/shell/desktop/m47qv docs

# The Debian package of the Linux programs (build/release/m47qv_*.deb, and its -dbgsym
# .ddeb), checked by lintian, and the Windows installer (build/windows/M47QV-setup.exe).
package: deps windows
	cmake --preset release
	cmake --build build/release -j $(JOBS)
	rm -f build/release/m47qv_*.deb build/release/m47qv-dbgsym_*.ddeb
	cd build/release && cpack
	lintian --fail-on error,warning --display-info build/release/m47qv_*.deb build/release/m47qv-dbgsym_*.ddeb
	makensis -V2 -DEXE=$(CURDIR)/build/windows/M47QV.exe -DOUTFILE=$(CURDIR)/build/windows/M47QV-setup.exe \
	  -DVERSION_NSH=$(CURDIR)/build/windows/generated/version.nsh \
	  -DGUIDE_NSH=$(CURDIR)/build/windows/generated/guide.nsh packaging/m47qv.nsi
	@ls -l build/release/m47qv_*.deb build/release/m47qv-dbgsym_*.ddeb build/windows/M47QV-setup.exe

# Benchmarks, not tests: the cycle, a key and a repaint on the software canvas, and the ratios.
bench: deps
	cmake --preset release
	cmake --build build/release --target m47_bench -j $(JOBS)
	build/release/bench/m47_bench

# A long fuzzing run (10 million executions over every core); make test runs a bounded one.
fuzz: build
	bash scripts/fuzz.sh

clean:
	rm -rf build
