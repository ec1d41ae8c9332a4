# The project's commands. `make test` and `make run` install what they need first.
.PHONY: all deps build run test windows web web-if-present serve asan demo docs package bench bench-web fuzz clean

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

# The web page's site (build/web: index.html, m47qv.js, m47qv.wasm, the lessons, the
# manifest and icons, the service worker; shell/web/CMakeLists.txt) with Debian's Emscripten. Its
# emcc finds the acorn module of Debian's node packages only through NODE_PATH (the presets
# set it too); its cache of prebuilt libraries is used as installed (EM_CACHE unset).
WEB_PORT ?= 8047
web: deps
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)
	@echo "The web page: build/web (make serve)"

# The web page for `make test`: built when Emscripten is there (install-deps.sh installs it);
# without it the browser tests report themselves skipped.
web-if-present: deps
	@if command -v emcc >/dev/null 2>&1; then $(MAKE) --no-print-directory web; \
	else echo "emcc not found: the web page is not built and its tests are skipped"; fi

# Serves build/web on this machine only.
serve: web
	@echo "The simulator in a browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	cd build/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# Builds everything (the native programs and tests, the Windows program, the web page) and
# runs every test.
test: build windows web-if-present
	cmake --preset debug -DM47_WINDOWS_BUILD_DIR=$(CURDIR)/build/windows -DM47_WEB_DIR=$(CURDIR)/build/web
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
	cd $(BUILD_DIR) && rm -f m47qv-demo.png && ./shell/script/m47qv-script --dir . --out . $(CURDIR)/scripts/demo.m47

# The user guide's menu map and its pictures of the display, written again from the running
# screens (docs/menu_map.py, docs/pictures.py and the scripts in docs/pictures), its screen
# reference, menu diagram and labelled panel from the screen table (docs/reference.py), its
# procedures from their scenarios (docs/procedures.py), the guide in HTML (docs/guide_html.py,
# pandoc), each lesson of
# docs/lessons as PNG frames (build/debug/docs-lessons) and a GIF (docs/lessons.py), the
# README's screenshots of the Linux app (docs/m47qv-linux-*.png), under Xvfb and openbox,
# and of the web page (docs/m47qv-web*.png), in headless Chromium.
docs: build web
	python3 docs/menu_map.py $(BUILD_DIR)/shell/script/m47qv-script $(BUILD_DIR)/shell/tools/m47qv-guide-data docs/guide.md
	python3 docs/pictures.py $(BUILD_DIR)/shell/script/m47qv-script
	python3 docs/reference.py $(BUILD_DIR)/shell/script/m47qv-script $(BUILD_DIR)/shell/tools/m47qv-guide-data docs/guide.md
	python3 docs/procedures.py $(BUILD_DIR)/shell/script/m47qv-script docs/guide.md
	python3 docs/guide_html.py
	python3 docs/lessons.py $(BUILD_DIR)/shell/script/m47qv-script $(BUILD_DIR)/docs-lessons
	bash scripts/docs_screenshots.sh $(BUILD_DIR)/shell/desktop/m47qv docs
	python3 tests/e2e/web_e2e.py screenshot build/web docs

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

# The web page's figures: download size, load to first paint, idle CPU in headless Chromium.
bench-web: web
	python3 bench/web.py build/web

# A long fuzzing run (10 million executions over every core); make test runs a bounded one.
fuzz: build
	bash scripts/fuzz.sh

clean:
	rm -rf build
