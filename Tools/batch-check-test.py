#!/usr/bin/env python3
"""Cases for batch-check.py: pairs of files that may or may not share a batch."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, 'batch-check.py')
spec = importlib.util.spec_from_file_location('batch_check', CHECK)
batch_check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(batch_check)

HEADER = 'struct Shared { int Helper(); static const int kLimit = 1; };\nint SharedFunction(int);\n'

# (case, first file, second file, whether they clash)
CASES = [
    ('an unnamed-namespace helper that becomes an overload',
     'namespace { int Helper(int x) { return x; } }\n',
     'namespace { int Helper(double x) { return 2; } }\nint Use() { return Helper(1); }\n', True),
    ('a static variable the next file names',
     'static int gCount = 0;\nint Bump() { return ++gCount; }\n',
     'int gCount;\n', True),
    ('a macro left defined',
     '#define LIMIT 4\nint A() { return LIMIT; }\n',
     'int B() { return LIMIT; }\n', True),
    ('a macro undefined at the end',
     '#define LIMIT 4\nint A() { return LIMIT; }\n#undef LIMIT\n',
     'int B() { return LIMIT; }\n', False),
    ('a using-directive at file scope',
     'using namespace std;\n',
     'int B() { return 0; }\n', True),
    ('a using-directive inside a function',
     'int A() { using namespace std; return 0; }\n',
     'int B() { return 0; }\n', False),
    ('a member call of the same name',
     'namespace { int Helper(int x) { return x; } }\n',
     '#include "Lib/Shared.h"\nint B(Shared& s) { return s.Helper(); }\n', False),
    ('helpers with names of their own',
     'namespace { int HelperOfA() { return 1; } }\n',
     'namespace { int HelperOfB() { return 2; } }\n', False),
    ('a helper reached through its named namespace',
     'namespace Orvan { namespace { const int kLimit = 3; } }\n',
     'int B() { return Orvan::kLimit; }\n', True),
    ('a name qualified with another class',
     'namespace Orvan { namespace { const int kLimit = 3; } }\n',
     '#include "Lib/Shared.h"\nint B() { return Shared::kLimit; }\n', False),
    ('enumerators of an unnamed enum',
     'namespace { enum : int { kOne = 1, kTwo = 2 }; }\n',
     'int B() { return kTwo; }\n', True),
    ('an external helper no header declares',
     'int LocalOnly(int x) { return x; }\n',
     'int LocalOnly(double);\nint B() { return LocalOnly(1.0); }\n', True),
    ('an external function a header declares',
     '#include "Lib/Shared.h"\nint SharedFunction(int x) { return x; }\n',
     '#include "Lib/Shared.h"\nint B() { return SharedFunction(1); }\n', False),
    ('a comment and a string naming the helper',
     'namespace { int Helper() { return 1; } }\n',
     '// Helper\nconst char* B() { return "Helper"; }\n', False),
    ('the same using-declaration in both',
     'namespace Lib { int Tool(); }\nusing Lib::Tool;\n',
     'namespace Lib { int Tool(); }\nusing Lib::Tool;\nint B() { return Tool(); }\n', False),
    ('a using-declaration the next file does not share',
     'namespace Lib { int Tool(int); }\nusing Lib::Tool;\n',
     'int Tool(double);\nint B() { return Tool(1); }\n', True),
    ('a file-local operator',
     'struct P {};\nstatic bool operator==(P, P) { return true; }\n',
     'int B() { return 0; }\n', True),
    ('a macro call at namespace level is not a declaration',
     'REGISTER_THING(Widget);\n',
     'int B() { return REGISTER_THING; }\n', False),
]


class BatchCheckCases(unittest.TestCase):
    def run_check(self, first, second):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, 'Lib'))
            with open(os.path.join(root, 'Lib', 'Shared.h'), 'w') as f:
                f.write(HEADER)
            paths = []
            for name, text in (('A.cpp', first), ('B.cpp', second)):
                paths.append(os.path.join(root, name))
                with open(paths[-1], 'w') as f:
                    f.write(text)
            batches = os.path.join(root, 'batches')
            os.mkdir(batches)
            with open(os.path.join(batches, 'unity_0_cxx.cxx'), 'w') as f:
                f.write(''.join(f'#include "{p}"\n' for p in paths))
            result = subprocess.run([sys.executable, CHECK, '--root', root, batches],
                                    capture_output=True, text=True)
            return result.returncode, result.stderr

    def test_cases(self):
        for case, first, second, clash in CASES:
            with self.subTest(case=case):
                code, message = self.run_check(first, second)
                self.assertEqual(code, 1 if clash else 0, message)
                if clash:
                    self.assertIn('A.cpp -> B.cpp', message)

    def test_order_matters_only_forwards(self):
        # The later file's own helper cannot reach the earlier file.
        code, _ = self.run_check('int A() { return Helper(); }\n',
                                 'namespace { int Helper() { return 1; } }\n')
        self.assertEqual(code, 0)

    def test_raw_strings_and_line_continuations(self):
        facts_text = 'const char* k = R"x(namespace { int Hidden(); })x";\n#define TWO_LINES(a) \\\n  (a + 1)\n'
        with tempfile.NamedTemporaryFile('w', suffix='.cpp', delete=False) as f:
            f.write(facts_text)
        try:
            facts = batch_check.FileFacts(f.name)
        finally:
            os.unlink(f.name)
        self.assertNotIn('Hidden', facts.local)
        self.assertEqual(facts.macros, {'TWO_LINES'})


if __name__ == '__main__':
    unittest.main()
