# Set-up and use in two commands: `make run` builds and checks the bundled example animal, `make test`
# builds and runs every test (a release build and a sanitizer build).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD ?= build-windows
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ACCEPTANCE ?= ../shared/acceptance/check.py
# Acceptance cases kept out of `make test` while their expected output is in question (by name).
ACCEPTANCE_SKIP :=
EXAMPLE := examples/bengal_tiger.ai examples/bengal_tiger.txt

.PHONY: all build run test test-release test-sanitize windows test-windows acceptance clean

all: build

build:
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOOCHECK_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zoocheck $(EXAMPLE)

test: test-release test-sanitize acceptance

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, built with clang.
test-sanitize:
	@test -f $(SANITIZE_BUILD)/CMakeCache.txt || cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZOOCHECK_WERROR=ON \
	  -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# The Windows executables, cross-compiled with mingw-w64 and linked statically (see
# cmake/mingw-w64-x86_64.cmake). GoogleTest is not packaged for mingw, so the unit tests stay off here.
windows:
	@test -f $(WINDOWS_BUILD)/CMakeCache.txt || cmake -S . -B $(WINDOWS_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DZOOCHECK_WERROR=ON -DZOOCHECK_BUILD_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Every executable of the Windows build runs its golden cases under Wine; each needs an entry NAME=FOLDER
# here, so that no new executable goes untested.
WINDOWS_GOLDEN := zoocheck=tests/cases zoolint=tests/lint_cases

test-windows: windows
	@for exe in $(WINDOWS_BUILD)/*.exe; do \
	  name=$$(basename "$$exe" .exe); cases=; \
	  for entry in $(WINDOWS_GOLDEN); do if [ "$${entry%%=*}" = "$$name" ]; then cases=$${entry#*=}; fi; done; \
	  if [ -z "$$cases" ]; then echo "test-windows: $$name.exe has no entry in WINDOWS_GOLDEN" >&2; exit 1; fi; \
	  python3 tests/run_golden.py --wine --cases "$$cases" "$$exe" || exit 1; \
	done

acceptance: build
	@if [ -f $(ACCEPTANCE) ]; then \
	  python3 $(ACCEPTANCE) --product $(BUILD)/zoocheck $(foreach case,$(ACCEPTANCE_SKIP),--skip $(case)); \
	else \
	  echo "acceptance cases not found at $(ACCEPTANCE); skipped"; \
	fi

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD)
