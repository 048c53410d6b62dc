#!/usr/bin/env python3
"""Checks that the source files CMake compiles together in batches cannot change each other's
meaning, and fails with the reason when two could.

In a batch every file sees what the files before it declared. A clash that redefines a name
stops the compiler, but a file-local helper that becomes one more overload for a later file's
call, a macro that stays defined or a using-directive that widens a later file's lookups would
change behaviour without a word. This check finds those cases by name: a name that a file declares
for itself must not appear in a later file of the same target (any later file, not only those of
its batch today, because the batches move as files come and go). It errs on the safe side:
a name it cannot tell apart makes the two files clash, and a file that clashes compiles alone
(orvan_compile_alone in its folder's CMakeLists.txt) or renames its helper.

What counts as declared for itself: a name at namespace level in an unnamed namespace or marked
static, a namespace-level name that no header of the project mentions (a helper with external
linkage that only its own file knows), a macro the file leaves defined, and a namespace-level
using-declaration; a namespace-level using-directive clashes with every later file.

Usage: batch-check.py --root SOURCE_DIR [--stamp FILE] [--dirs-from FILE] [--compile-commands FILE] [BATCH_DIR...]
Each BATCH_DIR is a target's folder of CMake's batch files (CMakeFiles/<target>.dir/Unity); FILE
lists more of them, one a line ('#' lines are ignored).
"""
import argparse
import glob
import json
import os
import re
import sys

# CMake names each batch file after its number and language: <prefix>_<n>_cxx.cxx or <prefix>_<n>_c.c.
BATCH_FILE = re.compile(r'_(\d+)_(cxx\.cxx|c\.c)$')

KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern false
float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or
or_eq private protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid
typename union unsigned using virtual void volatile wchar_t while xor xor_eq final override'''.split())

TOKEN = re.compile(r'''
    (?P<id>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<op>::|->|\.\.\.|<<=|>>=|[<>=!+\-*/%&|^]=|&&|\|\||<<|>>|\+\+|--|[{}()\[\];,:<>=.?~!+\-*/%&|^#@$\\])
''', re.VERBOSE)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def strip_comments_and_literals(text):
    """Replaces comments with a space and string and character literals with an empty string,
    keeping line breaks so preprocessor lines stay lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and i + 1 < n and text[i + 1] == '/':
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif c == '/' and i + 1 < n and text[i + 1] == '*':
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(' ' + '\n' * text.count('\n', i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            k = text.find('(', i + 2)
            delim = ')' + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append('""' + '\n' * text.count('\n', i, j))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append('""' if c == '"' else "' '")
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def split_preprocessor(text):
    """The code without preprocessor lines, and the macros left defined at the end."""
    code, defined = [], {}
    lines = text.split('\n')
    i = 0
    while i < len(lines):
        line = lines[i]
        while line.endswith('\\') and i + 1 < len(lines):
            i += 1
            line = line[:-1] + ' ' + lines[i]
        stripped = line.strip()
        if stripped.startswith('#'):
            m = re.match(r'#\s*(define|undef)\s+([A-Za-z_]\w*)', stripped)
            if m and m.group(1) == 'define':
                defined[m.group(2)] = True
            elif m:
                defined.pop(m.group(2), None)
            code.append('')
        else:
            code.append(line)
        i += 1
    return '\n'.join(code), set(defined)


def tokenize(code):
    return [m.group(0) for m in TOKEN.finditer(code)]


def skip_balanced(tokens, i, open_tok, close_tok):
    """Index just past the token that closes the one at i."""
    depth = 0
    while i < len(tokens):
        if tokens[i] == open_tok:
            depth += 1
        elif tokens[i] == close_tok:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def skip_template_head(tokens, i):
    """Index past template<...> starting at i (tokens[i] == 'template')."""
    i += 1
    if i >= len(tokens) or tokens[i] != '<':
        return i
    depth = 0
    while i < len(tokens):
        t = tokens[i]
        if t == '<':
            depth += 1
        elif t == '>':
            depth -= 1
        elif t == '>>':
            depth -= 2
        elif t == '(':
            i = skip_balanced(tokens, i, '(', ')') - 1
        i += 1
        if depth <= 0:
            return i
    return i


class FileFacts:
    def __init__(self, path):
        self.path = path
        with open(path, encoding='utf-8', errors='replace') as f:
            raw = f.read()
        self.includes = INCLUDE.findall(raw)
        code, self.macros = split_preprocessor(strip_comments_and_literals(raw))
        self.tokens = tokenize(code)
        self.local = set()      # names with internal linkage, or declared with using
        self.external = set()   # unqualified namespace-level names with external linkage
        self.operators = False  # file-local operator overloads
        self.using_directive = None
        self.namespaces = set()  # the named namespaces the file opens
        self.using_declarations = {}  # name -> what it names, for using-declarations
        self._scan()
        # Names the file looks up: unqualified ones, and those it qualifies with a namespace
        # (which can find members of an unnamed namespace inside it). Member accesses look in
        # a class, where no file-local name can appear.
        self.used = set()
        self.qualified = {}
        for k, t in enumerate(self.tokens):
            if t[0].isalpha() or t[0] == '_':
                before = self.tokens[k - 1] if k > 0 else ''
                if before in ('.', '->'):
                    continue
                if before == '::' and k > 1 and (self.tokens[k - 2][0].isalpha() or self.tokens[k - 2][0] == '_'):
                    self.qualified.setdefault(t, set()).add(self.tokens[k - 2])
                    continue
                self.used.add(t)

    def looks_up(self, name, namespaces):
        """Whether the file could find NAME as declared by a file that opens NAMESPACES."""
        return name in self.used or bool(self.qualified.get(name, set()) & namespaces)

    def _scan(self):
        """Walks the namespace-level statements, noting what each declares."""
        toks = self.tokens
        scopes = []  # 'anon', 'named' or 'linkage' for each open namespace-level brace
        i = 0
        while i < len(toks):
            t = toks[i]
            if t == '}':
                if scopes:
                    scopes.pop()
                i += 1
                continue
            if t == ';':
                i += 1
                continue
            if t == 'namespace':
                j = i + 1
                names = []
                while j < len(toks) and toks[j] not in ('{', ';', '='):
                    names.append(toks[j])
                    j += 1
                if j < len(toks) and toks[j] == '{':
                    scopes.append('named' if names else 'anon')
                    self.namespaces.update(n for n in names if n != '::')
                    i = j + 1
                else:  # namespace alias
                    if names and 'anon' in scopes:
                        self.local.add(names[0])
                    while j < len(toks) and toks[j] != ';':
                        j += 1
                    i = j + 1
                continue
            if t == 'extern' and i + 2 < len(toks) and toks[i + 1] == '""' and toks[i + 2] == '{':
                scopes.append('linkage')
                i += 3
                continue
            if t == 'inline' and i + 1 < len(toks) and toks[i + 1] == 'namespace':
                i += 1
                continue
            i = self._statement(i, 'anon' in scopes)

    def _statement(self, i, in_anon):
        """Reads one namespace-level declaration from i; returns the index after it."""
        toks = self.tokens
        start = i
        while i < len(toks) and toks[i] == 'template':
            i = skip_template_head(toks, i)
        head = []
        is_static = in_anon
        name = None
        kind = None
        while i < len(toks):
            t = toks[i]
            if t == '[' and i + 1 < len(toks) and toks[i + 1] == '[':
                i = skip_balanced(toks, i, '[', ']')
                continue
            if t in ('alignas', 'decltype', 'noexcept', '__attribute__') and i + 1 < len(toks) and toks[i + 1] == '(':
                i = skip_balanced(toks, i + 1, '(', ')')
                continue
            if t == 'static':
                is_static = True
            if t == 'using' and not head:
                return self._using(i, in_anon)
            if t in ('class', 'struct', 'union', 'enum') and name is None and kind is None:
                j = i + 1
                if j < len(toks) and toks[j] in ('class', 'struct'):
                    j += 1
                while j < len(toks) and toks[j] == '[':
                    j = skip_balanced(toks, j, '[', ']')
                if j < len(toks) and re.match(r'[A-Za-z_]', toks[j]) and toks[j] not in KEYWORDS:
                    after = toks[j + 1] if j + 1 < len(toks) else ';'
                    if after in ('{', ';', ':', 'final') and not (j > 0 and toks[j - 1] == '::'):
                        name, kind = toks[j], 'type'
                    if after == '::':
                        kind = 'qualified'
                head.append(t)
                i += 1
                continue
            if t == 'typedef':
                kind = 'typedef'
            if t == '(':
                prev = head[-1] if head else None
                if name is not None or kind is not None:
                    pass  # a constructor's initializers, a parameter list already named
                elif prev is not None and head[:-1] and prev not in KEYWORDS:
                    before = head[-2]
                    if before == 'operator' or prev == 'operator':
                        kind = 'operator'
                    elif before != '::' and before != '~' and re.match(r'[A-Za-z_]', prev):
                        name, kind = prev, 'function'
                    else:
                        kind = 'qualified'
                elif prev is not None and len(head) >= 2 and head[-2] == 'operator':
                    kind = 'operator'
                elif len(head) == 1:
                    kind = 'call'  # a macro at namespace level
                i = skip_balanced(toks, i, '(', ')')
                head.append('()')
                continue
            if t in ('=', '{', ';', '[') or (t == ':' and kind == 'type'):
                if name is None and kind is None and head and 'enum' not in head:
                    prev = head[-1]
                    if re.match(r'[A-Za-z_]', prev) and prev not in KEYWORDS and len(head) >= 2 and head[-2] != '::':
                        name, kind = prev, 'variable'
                if kind == 'typedef' and t == ';' and head and re.match(r'[A-Za-z_]', head[-1]):
                    name = head[-1]
                break
            head.append(t)
            i += 1
        # Skip the rest of the statement: an initializer, a body or a class definition.
        enumerators = []
        while i < len(toks):
            t = toks[i]
            if t == '{' and 'enum' in head and 'class' not in head and 'struct' not in head:
                end = skip_balanced(toks, i, '{', '}')
                depth = 0
                for k in range(i, end):
                    if toks[k] in ('{', '(', '['):
                        depth += 1
                    elif toks[k] in ('}', ')', ']'):
                        depth -= 1
                    elif depth == 1 and toks[k - 1] in ('{', ',') and re.match(r'[A-Za-z_]', toks[k]):
                        enumerators.append(toks[k])
                i = end
                continue
            if t == '{':
                i = skip_balanced(toks, i, '{', '}')
                if kind in ('function', 'operator', 'qualified', 'call') and (i >= len(toks) or toks[i] != ';'):
                    break
                continue
            if t == '(':
                i = skip_balanced(toks, i, '(', ')')
                continue
            if t == '[':
                i = skip_balanced(toks, i, '[', ']')
                continue
            if t == ';':
                i += 1
                break
            if t == '}':  # a scope ends without a semicolon (a macro statement)
                break
            i += 1
        if kind == 'operator' and is_static:
            self.operators = True
        if enumerators:
            (self.local if is_static else self.external).update(enumerators)
            if name is None:
                kind = 'enum'
        if kind == 'enum' and head and not enumerators:
            name = None
        if name and name not in KEYWORDS:
            if is_static or kind == 'typedef' and in_anon:
                self.local.add(name)
            elif kind in ('function', 'variable', 'type', 'typedef'):
                self.external.add(name)
        return max(i, start + 1)

    def _using(self, i, in_anon):
        toks = self.tokens
        j = i + 1
        stmt = []
        while j < len(toks) and toks[j] != ';':
            if toks[j] == '{':
                j = skip_balanced(toks, j, '{', '}')
                continue
            stmt.append(toks[j])
            j += 1
        if stmt[:1] == ['namespace']:
            self.using_directive = ''.join(stmt[1:])
        elif len(stmt) >= 2 and stmt[1] == '=':
            (self.local if in_anon else self.external).add(stmt[0])
        elif stmt:
            self.local.add(stmt[-1])
            self.using_declarations[stmt[-1]] = ''.join(stmt)
        return j + 1


def header_names(root):
    """Every identifier that appears in a project header, so a namespace-level name a header
    mentions counts as the project's, not as one file's own."""
    names = set()
    for top in os.listdir(root):
        if top.startswith('.') or top == 'build' or not os.path.isdir(os.path.join(root, top)):
            continue
        for path in glob.glob(os.path.join(root, top, '**', '*.h'), recursive=True):
            with open(path, encoding='utf-8', errors='replace') as f:
                names.update(re.findall(r'[A-Za-z_]\w*', strip_comments_and_literals(f.read())))
    return names


def current_batches(batch_dirs, compile_commands):
    wanted = [os.path.abspath(d) for d in batch_dirs]
    if compile_commands:
        with open(compile_commands, encoding='utf-8') as f:
            files = {os.path.abspath(os.path.join(e['directory'], e['file'])) for e in json.load(f)}
        return sorted(p for p in files if os.path.dirname(p) in wanted)
    return sorted(p for d in wanted for p in glob.glob(os.path.join(d, '*'))
                  if BATCH_FILE.search(os.path.basename(p)))


def batch_number(batch_path):
    m = BATCH_FILE.search(os.path.basename(batch_path))
    return int(m.group(1)) if m else 0


def batch_files(batch_path):
    with open(batch_path, encoding='utf-8') as f:
        return re.findall(r'^\s*#\s*include\s+"([^"]+)"', f.read(), re.MULTILINE)


def clashes(batch, facts, shared_names):
    found = []
    for a_index, a_path in enumerate(batch):
        a = facts[a_path]
        own = a.local | (a.external - shared_names) | a.macros
        for b_path in batch[a_index + 1:]:
            b = facts[b_path]
            reasons = []
            if a.using_directive is not None:
                reasons.append(f'opens namespace {a.using_directive} for the rest of the batch')
            if a.operators:
                reasons.append('declares file-local operators')
            # Two files that bring in the same name with the same using-declaration agree on it.
            both = sorted(n for n in own if b.looks_up(n, a.namespaces)
                          and not (n in a.using_declarations
                                   and b.using_declarations.get(n) == a.using_declarations[n]))
            if both:
                shown = ', '.join(both[:6]) + (' ...' if len(both) > 6 else '')
                kinds = []
                if set(both) & a.macros:
                    kinds.append('a macro it leaves defined')
                if set(both) - a.macros:
                    kinds.append('names of its own')
                reasons.append(f'{" and ".join(kinds)} that the other uses: {shown}')
            if reasons:
                found.append((a_path, b_path, '; '.join(reasons)))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True, help='the source tree (its headers say which names are shared)')
    parser.add_argument('--stamp', help='file to touch when no batch clashes')
    parser.add_argument('--dirs-from', help='file listing batch folders, one a line')
    parser.add_argument('--compile-commands', help="the build's compile_commands.json: only the batch "
                        'files it compiles count (CMake leaves old ones behind when a target has fewer batches)')
    parser.add_argument('batch_dirs', nargs='*')
    args = parser.parse_args()
    if args.dirs_from:
        with open(args.dirs_from, encoding='utf-8') as f:
            args.batch_dirs += [line.strip() for line in f if line.strip() and not line.startswith('#')]

    shared_names = header_names(args.root)
    facts = {}
    problems = []
    # Each target's batches are checked as one sequence, in batch order: a file added anywhere
    # moves the later batch boundaries, and two files that do not share a batch today may share
    # one tomorrow. So a clash is reported for the file that brings it, whatever the batches.
    by_target = {}
    for batch_file in current_batches(args.batch_dirs, args.compile_commands):
        by_target.setdefault(os.path.dirname(batch_file), []).append(batch_file)
    for batches in by_target.values():
        batches.sort(key=batch_number)
        sequence = [path for batch in batches for path in batch_files(batch)]
        for path in sequence:
            if path not in facts:
                facts[path] = FileFacts(path)
        problems.extend(clashes(sequence, facts, shared_names))

    def rel(p):
        return os.path.relpath(p, args.root)

    if problems:
        print('Batched compilation could let these files change each other\'s meaning. Compile the',
              'first (or the second) alone with orvan_compile_alone in its folder\'s CMakeLists.txt,',
              'or give the helper a name of its own:', file=sys.stderr)
        for a, b, why in problems:
            print(f'  {rel(a)} -> {rel(b)}: {why}', file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, 'w') as f:
            f.write(f'{len(facts)} files checked\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
