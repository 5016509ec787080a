# make test       build everything, optimised, and run the tests
# make demo       run the example host
# make sanitize   the tests under ASan and UBSan. Unoptimised and quick to compile: the build to develop in
# make bench      run the benchmarks
# make fuzz       fuzz the readers of kernel files and documents, for FUZZ_SECONDS each
# make format     format the sources
# make install    install under PREFIX
#
# ONLY=qrx/queries builds and runs just the tests of tests/qrx/queries.

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 600

only = $(subst /,_,$(ONLY))
# $(call run_tests,<build folder>)
run_tests = cmake --build $1 -j $(JOBS) $(if $(ONLY),--target test_$(only)) && \
	ctest --test-dir $1 -j $(JOBS) --output-on-failure $(if $(ONLY),-R '^$(only)(_[0-9]+)?$$')

.PHONY: all test demo sanitize bench fuzz format install clean packages

all: build/build.ninja
	cmake --build build -j $(JOBS)

test: build/build.ninja
	$(call run_tests,build)

sanitize: build/sanitize/build.ninja
	$(call run_tests,build/sanitize)

demo bench: build/build.ninja
	cmake --build build -j $(JOBS) --target $@

# The three fuzzers run side by side, each to its end whatever the others do, and each is reported. The inputs that
# they find gather in build/fuzz/corpus; the findings of the past, kept in fuzz/corpus, are read as well. One that
# fails writes its input to build/fuzz, and its log there says why.
fuzz: build/sanitize/build.ninja
	@tools/install-packages fuzz/packages.txt
	cmake --build build/sanitize -j $(JOBS) --target fuzz_seeds
	build/sanitize/bin/fuzz_seeds build/fuzz/corpus
	cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16
	cmake --build build/fuzz -j $(JOBS) --target fuzz_binary fuzz_text fuzz_document
	cd build/fuzz && for input in binary text document; do \
		kept=../../fuzz/corpus/$$input; [ -d $$kept ] || kept=; \
		(./fuzz_$$input -max_total_time=$(FUZZ_SECONDS) -timeout=10 -malloc_limit_mb=256 \
			-artifact_prefix=$$input- corpus/$$input $$kept > $$input.log 2>&1; echo $$? > $$input.status) & \
	done; wait; failed=0; for input in binary text document; do \
		if [ "$$(cat $$input.status)" = 0 ]; then echo "fuzz_$$input: no failure in $(FUZZ_SECONDS) s"; \
		else failed=1; echo "fuzz_$$input: failed, see build/fuzz/$$input.log"; tail -n 30 $$input.log; fi; \
	done; exit $$failed

install: all
	cmake --install build --prefix $(PREFIX)

format: packages
	tools/format

clean:
	rm -rf build

packages:
	@tools/install-packages

build/build.ninja: | packages
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release

build/sanitize/build.ninja: | packages
	cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Sanitize
