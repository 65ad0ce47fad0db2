#!/usr/bin/env python3
"""No function of the sources below the folders given is longer than 60 lines, from the line
of its opening brace to the line of its closing one: a longer one has parts that want names.
Each one found is named, and the status is 1."""
import os
import re
import sys

LIMIT = 60


def blank_out(text):
    """text with its comments, strings and characters turned into blanks, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
        elif text.startswith('R"(', i):
            j = text.find(')"', i + 3)
            j = n if j < 0 else j + 2
        elif text[i] in '"\'':
            j = i + 1
            while j < n and text[j] != text[i] and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j += 1
        else:
            out.append(text[i])
            i += 1
            continue
        out.append(re.sub(r'[^\n]', ' ', text[i:j]))
        i = j
    return ''.join(out)


SIGNATURE_END = re.compile(r'\)\s*(const)?\s*(noexcept)?\s*(override)?\s*(->\s*[\w:<>, ]+)?$')
INITIALIZERS = re.compile(r'\)\s*:\s*[^;{}]*$')
STATEMENTS = {'if', 'for', 'while', 'switch', 'catch'}


def opens_function(before):
    """Whether the brace after before opens a function's body (not a statement's block)."""
    if not (SIGNATURE_END.search(before) or INITIALIZERS.search(before)):
        return False
    close = before.rfind(')')
    depth, at = 0, close
    while at >= 0:
        if before[at] == ')':
            depth += 1
        elif before[at] == '(':
            depth -= 1
            if depth == 0:
                break
        at -= 1
    word = re.search(r'(\w+)\s*$', before[:at]) if at > 0 else None
    return not (word and word.group(1) in STATEMENTS)


def long_functions(path):
    text = blank_out(open(path, encoding='utf-8', errors='replace').read())
    open_braces = []  # (offset, whether a function's body)
    for brace in re.finditer(r'[{}]', text):
        if brace.group() == '{':
            before = text[max(0, brace.start() - 400):brace.start()].rstrip()
            open_braces.append((brace.start(), opens_function(before)))
        elif open_braces:
            start, function = open_braces.pop()
            if function and not any(f for _, f in open_braces):
                first = text.count('\n', 0, start) + 1
                lines = text.count('\n', start, brace.start()) + 1
                if lines > LIMIT:
                    yield first, lines


def main():
    found = []
    for folder in sys.argv[1:]:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(root, name)
                    found += [f'{path}:{line}: {lines} lines' for line, lines in long_functions(path)]
    if found:
        print(f'functions longer than {LIMIT} lines:')
        print('\n'.join(found))
        return 1
    print(f'no function below {" ".join(sys.argv[1:])} is longer than {LIMIT} lines')
    return 0


if __name__ == '__main__':
    sys.exit(main())
