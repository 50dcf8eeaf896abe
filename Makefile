# Two commands take a fresh Debian 12 machine to a running tool and to passing tests:
#   make run    installs what is missing, builds, and runs the tool on the sample game
#   make test   installs what is missing, builds, and runs every test
# `make build` only checks the packages and says what is missing; `make deps` installs them.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DTYPEKILN_WERROR=ON

.PHONY: deps check-deps build run test test-asan check-format format bench package clean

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
	@$(MAKE) --no-print-directory test-asan

# The same tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: check-deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DTYPEKILN_WERROR=ON -DTYPEKILN_SANITIZE=ON -DTYPEKILN_GUI=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

check-format:
	@scripts/check-format

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(BUILD)-asan
