# Two commands take a fresh Debian 12 machine to a running tool and to passing tests:
#   make run    installs what is missing, builds, and runs the tool on the sample game
#   make test   installs what is missing, builds, and runs every test
# `make build` only checks the packages and says what is missing; `make deps` installs them.
# `make windows` cross-builds typekiln.exe and typekiln-cli.exe and packs dist/typekiln-windows-x64.zip;
# `make test-windows` (part of `make test`) runs the Windows build's tests under Wine.
# `make package` writes dist/typekiln_<version>_<arch>.deb (install it with apt install ./dist/…deb).
BUILD ?= build
WINDOWS_BUILD ?= $(BUILD)-windows
JOBS ?= $(shell nproc)
# ccache, where there is one, for every build (native, cross and sanitized).
CCACHE_FLAGS := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DTYPEKILN_WERROR=ON $(CCACHE_FLAGS)
WINDOWS_FLAGS ?= -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW64.cmake $(CMAKE_FLAGS) \
	-DTYPEKILN_LINUX_BUILD=$(abspath $(BUILD))

.PHONY: deps check-deps build run test test-asan test-windows build-windows windows check-format format bench package coverage clean

deps:
	@scripts/install-deps

check-deps:
	@scripts/install-deps --check

build: check-deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: deps
	@$(MAKE) --no-print-directory build
	@scripts/run-demo $(BUILD)

test: deps check-format
	@$(MAKE) --no-print-directory build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-windows
	@$(MAKE) --no-print-directory test-asan

# The Windows build: typekiln-cli.exe and its tests, cross-built with MinGW-w64.
build-windows: check-deps
	@cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_FLAGS) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Its tests under Wine (prefix inside $(WINDOWS_BUILD), no display needed),
# and the texture bytes compared with the Linux build's. Times both steps.
test-windows: check-deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target encode_sheet
	@start=$$(date +%s); $(MAKE) --no-print-directory build-windows && \
	built=$$(date +%s); \
	(cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)); status=$$?; \
	scripts/wine-prefix-stop $(WINDOWS_BUILD); \
	echo "Windows: cross build $$((built - start)) s, tests under Wine $$(($$(date +%s) - built)) s"; \
	exit $$status

# dist/typekiln-windows-x64.zip: typekiln.exe, typekiln-cli.exe, a README in traditional Chinese (and
# simplified), the guide as HTML, the licences; dist/typekiln-windows-x64.zip.sha256 beside it.
windows: build-windows
	@scripts/package-windows $(WINDOWS_BUILD) dist/typekiln-windows-x64.zip

# The same tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: check-deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DTYPEKILN_WERROR=ON $(CCACHE_FLAGS) -DTYPEKILN_SANITIZE=ON -DTYPEKILN_GUI=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

# The tests once more in a build that counts the lines they run, then the
# lines of src/ run and not run, per folder (scripts/coverage-by-folder).
coverage: check-deps
	@cmake -S . -B $(BUILD)-coverage -DCMAKE_BUILD_TYPE=Debug $(CCACHE_FLAGS) \
		-DCMAKE_CXX_FLAGS=--coverage -DCMAKE_C_FLAGS=--coverage \
		-DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage >/dev/null
	@cmake --build $(BUILD)-coverage -j $(JOBS)
	@find $(BUILD)-coverage -name '*.gcda' -delete
	@cd $(BUILD)-coverage && ctest -j $(JOBS) | tail -n 3
	@scripts/coverage-by-folder $(BUILD)-coverage

check-format:
	@scripts/check-format

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# dist/typekiln_<version>_<arch>.deb: both programs and their man pages, the desktop entry, metainfo and icons.
package: build
	@mkdir -p dist
	@cd $(BUILD) && cpack -G DEB -B $(abspath dist) >/dev/null
	@rm -rf dist/_CPack_Packages
	@ls dist/*.deb

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-coverage $(WINDOWS_BUILD) dist
