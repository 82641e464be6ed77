#!/usr/bin/env bash
# Fails when a mutable global appears in the game's folders below app/:
# a namespace-scope variable or a class's static data member that is not
# const or constexpr, or a function's static or thread_local variable that is
# not. What the game holds belongs to the GameState in app/, handed down as
# arguments; the allowed exceptions are listed, one place a line, in
#   tools/globals_allowed.txt:   path:name  # why
# where name is the variable's name as declared: a local static's is its
# function's name, "::" and its own (FontTable::table).
# A pointer is const only when the pointer itself is ("const char* const").
# tests/, tools/, bench/, app/ and the plug-ins (separate programs) are not
# checked. Allowed places that are no longer found are reported, not failed.
# Usage: check_globals.sh [SOURCE_DIR [ALLOW_LIST]]
set -u
source_dir=${1:-$(dirname "$0")/..}
allow_list=${2:-$source_dir/tools/globals_allowed.txt}
cd "$source_dir" || exit 2
[[ -f "$allow_list" ]] || { echo "no allow-list at $allow_list"; exit 2; }
exec python3 - "$allow_list" <<'PY'
import os
import re
import sys

FOLDERS = ["include", "common", "platform", "audio", "render", "input", "library", "gameplay", "backgrounds",
           "stage", "screens"]
EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp", ".inl")
CLASS_KEYS = {"class", "struct", "union"}
NOT_DECLARATORS = {"decltype", "alignas", "__attribute__", "__declspec", "noexcept", "sizeof", "alignof",
                   "requires", "typeof", "__typeof__", "throw"}
SKIPPED_STARTS = {"using", "typedef", "static_assert", "friend", "namespace", "template", "asm", "extern",
                  "public", "private", "protected", "return"}

TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:u8|[uUL])?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])+')
  | (?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<punct>::|->\*|->|\.\.\.|<=>|<<=|>>=|[=!<>+\-*/%&|^]=|&&|\|\||<<|\+\+|--|[^\s\w])
""", re.S | re.X)


def tokens_of(text):
    """(token, line) pairs; strings become STR, characters CHR, numbers NUM."""
    # Preprocessor lines (with their continuations) are no declarations.
    text = re.sub(r"(?m)^[ \t]*#(?:[^\n\\]|\\.)*(?:\\\n(?:[^\n\\]|\\.)*)*", lambda m: "\n" * m.group(0).count("\n"),
                  text)
    out = []
    line = 1
    at = 0
    while at < len(text):
        m = TOKEN.match(text, at)
        if not m:
            at += 1
            continue
        kind = m.lastgroup
        if kind == "string":
            out.append(("STR", line))
        elif kind == "char":
            out.append(("CHR", line))
        elif kind == "number":
            out.append(("NUM", line))
        elif kind in ("name", "punct"):
            out.append((m.group(0), line))
        line += m.group(0).count("\n")
        at = m.end()
    return out


def skip_braces(tokens, i):
    """Index just after the '}' that closes the '{' at i."""
    depth = 0
    while i < len(tokens):
        if tokens[i][0] == "{":
            depth += 1
        elif tokens[i][0] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def without_template_head(words):
    """The statement less a leading "template <...>" and attributes."""
    while words:
        if words[0] == "template" and len(words) > 1 and words[1] == "<":
            depth = 0
            for k in range(1, len(words)):
                if words[k] == "<":
                    depth += 1
                elif words[k] == ">":
                    depth -= 1
                if depth <= 0:
                    words = words[k + 1:]
                    break
            else:
                return []
        elif words[:2] == ["[", "["]:
            close = next((k for k in range(2, len(words) - 1) if words[k] == "]" and words[k + 1] == "]"), None)
            if close is None:
                return words
            words = words[close + 2:]
        else:
            return words
    return words


def is_word(w):
    return re.match(r"[A-Za-z_]", w) is not None and w not in ("STR", "NUM", "CHR")


def declaration_head(words):
    """The tokens at the top level (outside brackets) before the first top-level '=' or brace
    initializer, as (position, token), and the token that ended them (None at the end). '<' '>'
    count as brackets: a declaration compares nothing before its '='."""
    top = []
    depth = 0
    k = 0
    while k < len(words):
        w = words[k]
        if w == "operator":
            # The operator's own symbols are its name.
            top.append((k, w))
            k += 1
            if words[k:k + 2] == ["(", ")"]:
                k += 2
            while k < len(words) and words[k] != "(":
                k += 1
            continue
        if depth == 0 and w in ("=", "{}"):
            return top, w
        if w in ("(", "[", "<"):
            if depth == 0:
                top.append((k, w))
            depth += 1
        elif w in (")", "]", ">"):
            depth = max(depth - 1, 0)
        elif depth == 0:
            top.append((k, w))
        k += 1
    return top, None


SPECIFIERS = {"const", "constexpr", "constinit", "static", "thread_local", "inline", "volatile", "mutable", "extern",
              "unsigned", "signed", "typename"}


def variable_of(words, need_static):
    """(name, const) when the statement declares a variable, else None."""
    words = without_template_head(words)
    if not words or words[0] in SKIPPED_STARTS or words[0] in CLASS_KEYS or words[0] == "enum":
        return None
    if need_static and "static" not in words and "thread_local" not in words:
        return None
    top, _ = declaration_head(words)
    head = []  # the top-level tokens up to the declarator's end
    name = None
    for n, (k, w) in enumerate(top):
        if w == "(":
            if n > 0 and top[n - 1][1] in NOT_DECLARATORS:
                continue
            inner = words[k + 1] if k + 1 < len(words) else ""
            if inner in ("*", "&", "^"):
                # A pointer to a function: its name is inside the parentheses.
                head.append(inner)
                name = next((x for x in words[k + 2:] if is_word(x) and x not in SPECIFIERS), None)
                break
            if inner in ("STR", "NUM", "CHR"):
                break  # a variable made with arguments
            return None  # a function
        if w == "[" and words[k + 1:k + 2] == ["["]:
            continue  # an attribute
        if w in ("[", ","):
            break
        head.append(w)
    if name is None:
        if not head or not is_word(head[-1]) or head[-1] in SPECIFIERS:
            return None
        end = len(head) - 1
        name = head[end]
        while end >= 2 and head[end - 1] == "::" and is_word(head[end - 2]):
            name = head[end - 2] + "::" + name
            end -= 2
        head = head[:end]
    if not any(is_word(w) for w in head):
        return None  # a lone name declares nothing
    if "constexpr" in head:
        return name, True
    stars = [n for n, w in enumerate(head) if w == "*"]
    if stars:
        return name, "const" in head[stars[-1] + 1:]
    return name, "const" in head


class Scanner:
    def __init__(self, path, tokens):
        self.path = path
        self.tokens = tokens
        self.found = []  # (line, name)

    def words(self, indices):
        return [self.tokens[k][0] if k >= 0 else "{}" for k in indices]

    def function_body(self, i, function):
        """Scans the body whose '{' is at i for static and thread_local variables; returns the index after it."""
        end = skip_braces(self.tokens, i)
        k = i + 1
        while k < end - 1:
            word = self.tokens[k][0]
            if word in ("static", "thread_local") and self.tokens[k - 1][0] in (";", "{", "}", ":"):
                statement = []
                depth = 0
                while k < end - 1:
                    w = self.tokens[k][0]
                    if w == "{":
                        statement.append(k)
                        inner = skip_braces(self.tokens, k)
                        self.function_body(k, function)
                        statement[-1:] = []
                        statement.append(-1)
                        k = inner
                        continue
                    if w in ("(", "["):
                        depth += 1
                    elif w in (")", "]"):
                        depth -= 1
                    elif w == ";" and depth == 0:
                        break
                    statement.append(k)
                    k += 1
                self.report_local(statement, function)
            k += 1
        return end

    def report_local(self, statement, function):
        words = self.words(statement)
        variable = variable_of(words, True)
        if variable and not variable[1]:
            first = next(k for k in statement if k >= 0)
            self.found.append((self.tokens[first][1], (function + "::" if function else "") + variable[0]))

    def scope(self, i, kind, owner=""):
        """Scans a namespace's or class's declarations from i to its closing '}'; returns the index after it."""
        statement = []
        depth = 0
        while i < len(self.tokens):
            word = self.tokens[i][0]
            if word == "}" and depth == 0:
                return i + 1
            if kind == "class" and word in ("public", "private", "protected") and not statement:
                if i + 1 < len(self.tokens) and self.tokens[i + 1][0] == ":":
                    i += 2
                    continue
            if word == ";" and depth == 0:
                self.finish(statement, kind, owner)
                statement = []
                i += 1
                continue
            if word in ("(", "["):
                depth += 1
            elif word in (")", "]"):
                depth = max(depth - 1, 0)
            if word != "{":
                statement.append(i)
                i += 1
                continue
            # A '{': a scope of its own, a function's body or part of the statement.
            words = without_template_head(self.words(statement))
            if depth > 0:
                i = self.part_of_statement(i, statement, owner)
            elif words[:1] == ["namespace"] or (words[:1] == ["extern"] and words[1:2] == ["STR"] and
                                                len(words) == 2):
                i = self.scope(i + 1, "namespace")
                statement = []
            elif self.is_function(words):
                i = self.function_body(i, self.function_name(words, owner))
                statement = []
            elif declaration_head(words)[1] is not None:
                i = self.part_of_statement(i, statement, owner)
            elif words[:1] and words[0] in CLASS_KEYS | {"enum"} and "(" not in words[1:2]:
                name = next((w for w in words[1:] if re.match(r"[A-Za-z_]", w) and w not in ("class", "final")),
                            "")
                if words[0] == "enum":
                    i = skip_braces(self.tokens, i)
                else:
                    i = self.scope(i + 1, "class", (owner + name + "::") if name else owner)
                # Names after the body up to its ';' are variables of that type.
                trailing = []
                while i < len(self.tokens) and self.tokens[i][0] not in (";", "}"):
                    if self.tokens[i][0] == "{":
                        i = skip_braces(self.tokens, i)
                        continue
                    trailing.append(i)
                    i += 1
                self.finish_after_body(words, self.words(trailing), trailing, kind, owner)
                statement = []
            else:
                i = self.part_of_statement(i, statement, owner)
        return i

    def part_of_statement(self, i, statement, owner):
        """Braces inside a declaration (an initializer, a lambda's body): statics in a lambda are
        named after the variable it initializes."""
        end = skip_braces(self.tokens, i)
        variable = variable_of(self.words(statement), False)
        self.function_body(i, owner + variable[0] if variable else owner.rstrip(":"))
        statement.append(-1)
        return end

    def finish(self, statement, kind, owner):
        if not statement:
            return
        words = self.words(statement)
        variable = variable_of(words, kind == "class")
        if variable and not variable[1]:
            first = next(k for k in statement if k >= 0)
            self.found.append((self.tokens[first][1], owner + variable[0]))

    def finish_after_body(self, head, trailing, indices, kind, owner):
        """struct {...} name; declares name (in a class, a member unless static)."""
        names = [w for w in trailing if is_word(w) and w not in SPECIFIERS]
        if not names or (kind == "class" and "static" not in head):
            return
        if "constexpr" in head or "const" in head or trailing.index(names[0]) > 0 and "const" in trailing:
            return
        self.found.append((self.tokens[indices[trailing.index(names[0])]][1], owner + names[0]))

    @staticmethod
    def is_function(words):
        """A declaration with parameters before the '{': a function (a constructor's member
        initializers' braces end in the body's '{' after a ')' or '}')."""
        top, _ = declaration_head(words)
        for n, (k, w) in enumerate(top):
            if w == "(" and (n == 0 or top[n - 1][1] not in NOT_DECLARATORS) and words[k + 1:k + 2] != ["*"]:
                if ":" in words[k:]:
                    last = words[-1]
                    return last in (")", "}") or last == "{}"
                return True
        return False

    @staticmethod
    def function_name(words, owner):
        top, _ = declaration_head(words)
        for n, (k, w) in enumerate(top):
            if w == "(" and n > 0 and top[n - 1][1] not in NOT_DECLARATORS:
                name = [top[n - 1][1]]
                m = n - 1
                while m >= 2 and top[m - 1][1] == "::":
                    name.insert(0, top[m - 2][1])
                    m -= 2
                return owner + "::".join(name)
        return owner.rstrip(":")


def scan(path):
    with open(path, encoding="latin-1") as f:
        text = f.read()
    scanner = Scanner(path, tokens_of(text))
    i = 0
    while i < len(scanner.tokens):
        i = scanner.scope(i, "namespace")  # a stray '}' ends a scope early: go on after it
    return scanner.found


def main():
    allowed = {}
    with open(sys.argv[1], encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            entry = raw.split("#", 1)[0].strip()
            if entry:
                allowed[entry] = number
    seen = set()
    failures = 0
    for folder in FOLDERS:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(EXTENSIONS):
                    continue
                path = os.path.join(root, file)
                for line, name in scan(path):
                    place = f"{path}:{name}"
                    if place in allowed:
                        seen.add(place)
                        continue
                    print(f"{path}:{line}: mutable global '{name}' (not in the allow-list)")
                    failures += 1
    for place, number in sorted(allowed.items(), key=lambda item: item[1]):
        if place not in seen:
            print(f"note: allow-list line {number}: {place} is no longer found")
    if failures:
        print(f"{failures} mutable global(s): hand them in as arguments, or make them const")
    return 1 if failures else 0


sys.exit(main())
PY
