# Set-up and use in two commands: `make run` builds and checks the bundled example animal, `make test`
# builds and runs every test (a release build and a sanitizer build).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD ?= build-windows
# The Linux programs of the release archives and of the VS Code extension: a Release build linked
# statically, so that they need no particular glibc.
DIST_BUILD ?= build-dist
DIST ?= dist
# Ninja when it is installed, looked up as each tree is configured (scripts/install-deps may just have
# installed it).
GENERATOR = $$(command -v ninja >/dev/null 2>&1 && echo -G Ninja)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ACCEPTANCE ?= ../shared/acceptance/check.py
# Acceptance cases kept out of `make test` while their expected output is in question (by name).
ACCEPTANCE_SKIP :=
BENCH_BUILD ?= build-bench
BENCH_MEGABYTES ?= 200
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
# Debian's Python, which has python3-markdown and python3-selenium (another python3 may come first on PATH).
WEB_PYTHON ?= $(shell test -x /usr/bin/python3 && echo /usr/bin/python3 || echo python3)
# Emscripten's tools run under node and need its acorn; their library cache is built once inside the web
# build folder (Debian's own cache is read-only), with at most JOBS compilers at a time.
EMSCRIPTEN_TOOLCHAIN ?= /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
WEB_ENV := NODE_PATH=/usr/share/nodejs EM_CACHE=$(abspath $(WEB_BUILD))/emcache EM_FROZEN_CACHE= EMCC_CORES=$(JOBS)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_MAX_LEN ?= 65536
# Which fuzz target `make fuzz` runs: checker_fuzzer (one zoocheck run), zip_reader_fuzzer (the archive
# reader), lint_archive_fuzzer (one zoolint run over an archive) or json_rpc_fuzzer (the language server
# on what an editor sends). Each keeps a corpus of its own.
FUZZ_TARGET ?= checker_fuzzer
FUZZ_SEEDS ?= $(if $(filter checker_fuzzer json_rpc_fuzzer,$(FUZZ_TARGET)),tests/cases examples,tests/lint_cases examples)
# Each target's seed script and dictionary.
FUZZ_SEED_SCRIPT = $(if $(filter checker_fuzzer,$(FUZZ_TARGET)),./fuzz/make_seeds.sh,$(if \
  $(filter json_rpc_fuzzer,$(FUZZ_TARGET)),./fuzz/make_json_rpc_seeds.py,./fuzz/make_archive_seeds.sh))
FUZZ_DICT = $(if $(filter checker_fuzzer,$(FUZZ_TARGET)),checker.dict,$(if \
  $(filter json_rpc_fuzzer,$(FUZZ_TARGET)),json_rpc.dict,zip.dict))
EXAMPLE := examples/bengal_tiger.ai examples/bengal_tiger.txt
# Extra options for every build tree (`make CMAKE_OPTIONS=-DZOOCHECK_BUILD_LINT=OFF`); a change
# configures the trees again.
CMAKE_OPTIONS ?=
# Installs the Debian packages of the groups it is given, or says how to (scripts/install-deps).
# `make INSTALL_DEPS=true` skips it, for a machine whose libraries come from elsewhere.
INSTALL_DEPS ?= scripts/install-deps
CONFIGURE := scripts/configure
# What the build tree needs: the compilers, zoolint's libraries and those of the tests it configures.
BUILD_DEPS := build zoolint tests

.PHONY: all build programs run test test-release test-sanitize windows test-windows dist-programs dist test-dist acceptance \
  sarif-validate bench bench-build bench-smoke fuzz fuzz-build web test-web clean configure-build vsix test-editors

all: build

configure-build:
	@$(INSTALL_DEPS) $(BUILD_DEPS)
	@$(CONFIGURE) $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOOCHECK_WERROR=ON $(CMAKE_OPTIONS)

build: configure-build
	cmake --build $(BUILD) -j $(JOBS)

# The two executables alone, without the tests.
programs: configure-build
	cmake --build $(BUILD) -j $(JOBS) --target programs

run: programs
	./$(BUILD)/zoocheck $(EXAMPLE)

test: test-release test-sanitize acceptance

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, built with clang.
test-sanitize:
	@$(INSTALL_DEPS) $(BUILD_DEPS) clang
	@$(CONFIGURE) $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZOOCHECK_WERROR=ON \
	  -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
	  $(CMAKE_OPTIONS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# The Windows executables, cross-compiled with mingw-w64 and linked statically (see
# cmake/mingw-w64-x86_64.cmake). GoogleTest is not packaged for mingw, so the unit tests stay off here.
windows:
	@$(INSTALL_DEPS) build zoolint windows
	@$(CONFIGURE) $(WINDOWS_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DZOOCHECK_WERROR=ON -DZOOCHECK_BUILD_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  $(CMAKE_OPTIONS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Every executable of the Windows build runs its golden cases under Wine; each needs an entry NAME=FOLDER
# here, so that no new executable goes untested. Then the language server under Wine, and both programs
# as Explorer starts them, in a console window of their own (tests/windows_console_test.py, under
# xvfb-run: Wine's console window needs a display).
WINDOWS_GOLDEN := zoocheck=tests/cases zoolint=tests/lint_cases

test-windows: windows
	@$(INSTALL_DEPS) tests
	@for exe in $(WINDOWS_BUILD)/*.exe; do \
	  name=$$(basename "$$exe" .exe); cases=; \
	  for entry in $(WINDOWS_GOLDEN); do if [ "$${entry%%=*}" = "$$name" ]; then cases=$${entry#*=}; fi; done; \
	  if [ -z "$$cases" ]; then echo "test-windows: $$name.exe has no entry in WINDOWS_GOLDEN" >&2; exit 1; fi; \
	  python3 tests/run_golden.py --wine --cases "$$cases" "$$exe" || exit 1; \
	done
	WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wineprefix python3 tests/lsp_client_test.py --wine $(WINDOWS_BUILD)/zoolint.exe
	python3 tests/windows_console_test.py $(WINDOWS_BUILD)

# The static Linux programs of the archives and of the VS Code extension.
dist-programs:
	@$(INSTALL_DEPS) build zoolint
	@$(CONFIGURE) $(DIST_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZOOCHECK_WERROR=ON \
	  -DZOOCHECK_BUILD_TESTS=OFF -DZOOCHECK_STATIC=ON $(CMAKE_OPTIONS)
	cmake --build $(DIST_BUILD) -j $(JOBS) --target programs

# The release archives: dist/zoocheck-VERSION-linux-x86_64.tar.gz and ...-windows-x86_64.zip (VERSION
# from CMakeLists.txt), both executables and the browser page with the quick start (Windows), the
# licence, the changelog, the example, the editor files and docs/ (scripts/make_dist.py).
dist: dist-programs windows web
	python3 scripts/make_dist.py --linux $(DIST_BUILD) --windows $(WINDOWS_BUILD) --web $(WEB_BUILD) --output $(DIST)

# Unpacks each archive, checks what it holds and runs the executables inside it on the example and as
# a language server, the Windows ones under Wine; then runs the CI and pre-commit snippets of README.md
# with the Linux archive.
test-dist: dist
	@$(INSTALL_DEPS) tests
	python3 tests/test_dist.py --linux $(DIST_BUILD) --windows $(WINDOWS_BUILD) --web $(WEB_BUILD) $(DIST)

# zoolint's SARIF as GitHub code scanning takes it: the SARIF multitool's `validate` with the GitHub rules
# over the SARIF golden cases, no error allowed. The multitool comes from npm at the version and digests
# of .ci/sarif-multitool/package-lock.json (npm ci checks them), installed into .deps/.
SARIF_MULTITOOL_DIR := .deps/sarif-multitool
SARIF_MULTITOOL := $(SARIF_MULTITOOL_DIR)/node_modules/.bin/sarif-multitool

sarif-validate: build
	@if ! cmp -s .ci/sarif-multitool/package-lock.json $(SARIF_MULTITOOL_DIR)/package-lock.json || \
	    [ ! -x $(SARIF_MULTITOOL) ]; then \
	  rm -rf $(SARIF_MULTITOOL_DIR) && mkdir -p $(SARIF_MULTITOOL_DIR) && \
	  cp .ci/sarif-multitool/package.json .ci/sarif-multitool/package-lock.json $(SARIF_MULTITOOL_DIR)/ && \
	  (cd $(SARIF_MULTITOOL_DIR) && npm ci --no-audit --no-fund --silent); \
	fi
	python3 tests/validate_sarif_multitool.py $(SARIF_MULTITOOL) tests/lint_cases

acceptance: programs
	@if [ -f $(ACCEPTANCE) ]; then \
	  python3 $(ACCEPTANCE) --product $(BUILD)/zoocheck $(foreach case,$(ACCEPTANCE_SKIP),--skip $(case)); \
	else \
	  echo "acceptance cases not found at $(ACCEPTANCE); skipped"; \
	fi

# The browser page, build-web/zoocheck.html: one self-contained file (web/).
web:
	@$(INSTALL_DEPS) build zoolint web
	@$(WEB_ENV) $(CONFIGURE) $(WEB_BUILD) $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DZOOCHECK_WERROR=ON -DZOOCHECK_PAGE_PYTHON=$(WEB_PYTHON)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in the three engines (Chromium, Firefox, WebKit; `make test-web WEB_ENGINES=firefox` for
# some): every single-file golden case gives the command line's report, a folder and an archive give
# zoolint's findings, the table of a mod works by mouse and keyboard; screenshots at 1280 and 420 pixels
# of each engine are left in build-web/. WebKit has no headless mode, so the run has a display of its
# own (xvfb-run), and a time limit, since a browser that waits for ever tells nothing.
WEB_ENGINES ?= chromium,firefox,webkit
WEB_TEST_SECONDS ?= 1200
test-web: web programs
	@$(INSTALL_DEPS) webtest
	timeout --kill-after=30 $(WEB_TEST_SECONDS) xvfb-run --auto-servernum --server-args="-screen 0 1920x2400x24" \
	  $(WEB_PYTHON) web/test_page.py --page $(WEB_BUILD)/zoocheck.html --zoocheck $(BUILD)/zoocheck \
	  --zoolint $(BUILD)/zoolint --screenshots $(WEB_BUILD) --engines $(WEB_ENGINES)
	$(WEB_PYTHON) tests/lint_surfaces_test.py --surfaces zoolint,page --zoolint $(BUILD)/zoolint \
	  --page $(WEB_BUILD)/zoocheck.html

# The VS Code extension, after its grammar test (scripts/package_vscode.sh; npm installs the locked
# packages of editors/vscode): $(DIST)/zoolint-win32-x64-VERSION.vsix with zoolint.exe,
# $(DIST)/zoolint-linux-x64-VERSION.vsix with the static zoolint, and $(DIST)/zoolint-VERSION.vsix with
# none (zoolint from the PATH). Then each packed server is run through the scripted language client,
# the Windows one under Wine (tests/vsix_test.py).
vsix: dist-programs windows
	@$(INSTALL_DEPS) editors tests
	scripts/package_vscode.sh $(DIST) $(DIST_BUILD)/zoolint $(WINDOWS_BUILD)/zoolint.exe
	python3 tests/vsix_test.py $(DIST) $(WINDOWS_BUILD)/wineprefix $(DIST_BUILD)/zoocheck $(WINDOWS_BUILD)/zoocheck.exe

# The language server in the editors that run it: the scripted client over pipes, Neovim's built-in
# client on the example animal, the VS Code extension's grammar and package, and the extension inside
# VS Code itself: code-server at the version locked in tests/code-server (installed into
# $(CODE_SERVER_DIR) with its npm cache there, by scripts/install_code_server.sh), driven with headless
# Chromium; a screenshot of its Problems panel is left in $(BUILD)/code-server-problems.png.
CODE_SERVER_DIR ?= $(BUILD)/code-server
EDITORS_TEST_SECONDS ?= 600
test-editors: vsix
	@$(INSTALL_DEPS) codeserver
	python3 tests/lsp_client_test.py $(BUILD)/zoolint
	python3 tests/nvim_lsp_test.py $(BUILD)/zoolint --zoocheck $(BUILD)/zoocheck
	scripts/install_code_server.sh $(CODE_SERVER_DIR)
	timeout --kill-after=30 $(EDITORS_TEST_SECONDS) $(WEB_PYTHON) tests/code_server_test.py \
	  --code-server $(CODE_SERVER_DIR)/node_modules/.bin/code-server \
	  --vsix $(DIST)/zoolint-linux-x64-$$(node -p "require('./editors/vscode/package.json').version").vsix \
	  --zoolint $(BUILD)/zoolint --zoocheck $(BUILD)/zoocheck --screenshots $(BUILD)

# Every benchmark in one run, its table last (bench/surfaces.py): the in-process micro-benchmarks of the
# checker and the language server's own run (bench/lsp_bench.py: didOpen to diagnostics against `zoolint
# --format json`, failing when the server's peak memory is over three times zoolint's), each with a table
# of its own; then the rows of the one table: the checker against awk on BENCH_MEGABYTES MB files
# (bench/run_bench.sh, both as a Release build of its own and as `make run` builds it), zoolint over
# 10,000 animals, the language server and the browser page in headless Chromium, each against the
# command line on the same files, BENCH_RUNS runs by turns, with each target and whether it is met. A
# part that fails is named at the end and fails the run, after the table. The table, with the date and
# the load, is also written to $(BENCH_TABLE), the text that goes into README.md. `make bench-smoke`
# runs each part once on tiny inputs (as the CTest test bench_smoke does, without the micro-benchmarks
# and the page) and judges no time.
BENCH_RUNS ?= 5
BENCH_TABLE ?= $(BENCH_BUILD)/bench.md
BENCH_PROGRAMS = --zoocheck $(BUILD)/zoocheck --zoolint $(BUILD)/zoolint --micro $(BENCH_BUILD)/checker_bench \
  --page $(WEB_BUILD)/zoocheck.html

bench-build: programs web
	@$(INSTALL_DEPS) build bench webtest
	@$(CONFIGURE) $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DZOOCHECK_WERROR=ON -DZOOCHECK_BUILD_TESTS=OFF -DZOOCHECK_BUILD_LINT=OFF -DZOOCHECK_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zoocheck checker_bench

bench: bench-build
	$(WEB_PYTHON) bench/surfaces.py $(BENCH_PROGRAMS) \
	  '--checker=$(BENCH_BUILD)/zoocheck=Release (`make bench`)' \
	  '--checker=$(BUILD)/zoocheck=RelWithDebInfo (`make run`)' --megabytes $(BENCH_MEGABYTES) \
	  --runs $(BENCH_RUNS) --markdown $(BENCH_TABLE)

bench-smoke: bench-build
	$(WEB_PYTHON) bench/surfaces.py --smoke $(BENCH_PROGRAMS) \
	  '--checker=$(BENCH_BUILD)/zoocheck=Release (`make bench`)' \
	  '--checker=$(BUILD)/zoocheck=RelWithDebInfo (`make run`)'

# libFuzzer on whole in-process runs: `make fuzz FUZZ_SECONDS=600 FUZZ_JOBS=8 FUZZ_TARGET=...`. The corpus
# starts from the input files of FUZZ_SEEDS and grows in $(FUZZ_BUILD)/corpus/$(FUZZ_TARGET); crashes land
# in $(FUZZ_BUILD)/findings.
fuzz-build:
	@$(INSTALL_DEPS) $(BUILD_DEPS) clang
	@$(CONFIGURE) $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZOOCHECK_WERROR=ON -DZOOCHECK_BUILD_TESTS=OFF -DZOOCHECK_BUILD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target checker_fuzzer zip_reader_fuzzer lint_archive_fuzzer \
	  json_rpc_fuzzer

fuzz: fuzz-build
	mkdir -p $(FUZZ_BUILD)/corpus/$(FUZZ_TARGET) $(FUZZ_BUILD)/findings
	rm -rf $(FUZZ_BUILD)/seeds-$(FUZZ_TARGET)
	$(FUZZ_SEED_SCRIPT) $(FUZZ_BUILD)/seeds-$(FUZZ_TARGET) $(FUZZ_SEEDS)
	cd $(FUZZ_BUILD) && ./$(FUZZ_TARGET) corpus/$(FUZZ_TARGET) seeds-$(FUZZ_TARGET) \
	  -dict=../fuzz/$(FUZZ_DICT) -max_len=$(FUZZ_MAX_LEN) \
	  -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -artifact_prefix=findings/ \
	  $(if $(filter-out 1,$(FUZZ_JOBS)),-fork=$(FUZZ_JOBS) -ignore_crashes=1) -print_final_stats=1

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD) $(DIST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(DIST)
