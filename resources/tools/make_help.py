#!/usr/bin/env python3
"""Builds the help set: the HTML topics and their index "contexts.txt".

usage: make_help.py SOURCE_ROOT OUTPUT_DIRECTORY

The topics come from the tables in resources/help/ (commands, windows,
dialogs, keys and start-up options); the messages a command reports and the
function-key legends from the string table (resources/strings.txt); the
windows' menus from the front end's menu tables, so that the help shows the
menus the program has.
"""
import html
import os
import re
import sys

NAV = ('<p class="nav"><a href="index.html">目次</a> | <a href="commands.html">コマンド</a> | '
       '<a href="windows.html">ウィンドウ</a> | <a href="dialogs.html">ダイアログ</a> | '
       '<a href="keys.html">キー</a> | <a href="options.html">起動オプション</a></p>')


def load_table(path):
    scope = {}
    with open(path, encoding="utf-8") as f:
        exec(compile(f.read(), path, "exec"), scope)
    return scope


def read_strings(path):
    """The string table: id to text, escapes resolved."""
    table = {}
    line_re = re.compile(r'^\s*(\d+)\s+"((?:[^"\\]|\\.)*)"')
    escapes = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"'}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = line_re.match(line)
            if m:
                table[int(m.group(1))] = re.sub(r"\\(.)", lambda e: escapes.get(e.group(1), e.group(1)), m.group(2))
    return table


def message_text(strings, n):
    if n + 1 not in strings:
        sys.exit(f"make_help: message {n} has no text in the string table")
    return strings[n + 1].lstrip("\n").strip()


def command_texts(source):
    """The main command table: command id name to its menu text."""
    return dict(re.findall(r'\{(Cm\w+), "([^"]*)"', source))


def menu_items(root, spec):
    """A window's menu as (text, key) pairs, None for a separator."""
    path, array = spec
    with open(os.path.join(root, "frontend", path), encoding="utf-8") as f:
        source = f.read()
    table = re.search(r"SubWindowMenuItem " + re.escape(array) + r"\[\]\s*=\s*\{(.*?)\n\};", source, re.S)
    if table:
        return [None if cid == "0" else split_menu_text(text.strip('"'))
                for cid, text in re.findall(r"\{(\w+),\s*(nullptr|\"[^\"]*\")", table.group(1))]
    ids = re.search(r"const int " + re.escape(array) + r"\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if not ids:
        sys.exit(f"make_help: no menu table {array} in {path}")
    texts = command_texts(source)
    return [None if cid == "0" else split_menu_text(texts[cid]) for cid in re.findall(r"\w+", ids.group(1))]


def main_menus(root):
    with open(os.path.join(root, "frontend/app/command_table.cpp"), encoding="utf-8") as f:
        source = f.read()
    texts = command_texts(source)
    popups = {}
    for title, array in re.findall(r'\{"([^"]*)", (\w+Popup), Count', source):
        body = re.search(r"const int " + array + r"\[\] = \{(.*?)\};", source, re.S).group(1)
        entries = []
        for cid in re.findall(r"-?\w+", body):
            if cid in ("0",) or cid.startswith("-"):
                entries.append(None)
            else:
                entries.append(split_menu_text(texts[cid]))
        popups[title] = entries
    return popups


def split_menu_text(text):
    label, _, key = text.partition("\\t")
    return label.replace("&", ""), key


def esc(text):
    return html.escape(text, quote=False)


def anchor_of_command(name):
    return "cmd_" + "".join(c if c.isalnum() else "_%02X" % ord(c) for c in name)


def page(title, body):
    return ('<!DOCTYPE html>\n<html lang="ja"><head><meta charset="utf-8"><title>' + esc(title) + "</title></head>\n<body>\n"
            + NAV + "\n<h1>" + esc(title) + "</h1>\n" + body + "</body></html>\n")


def menu_table(items):
    rows = []
    for item in items:
        if item is None:
            continue
        label, key = item
        rows.append("<tr><td>%s</td><td>%s</td></tr>" % (esc(label), esc(key)))
    return '<table border="1" cellpadding="3"><tr><th>項目</th><th>キー</th></tr>' + "".join(rows) + "</table>\n"


def first_sentence(text):
    end = text.find("。")
    return text if end < 0 else text[: end + 1]


def build(root, out):
    strings = read_strings(os.path.join(root, "resources/strings.txt"))
    commands = load_table(os.path.join(root, "resources/help/commands.py"))["COMMANDS"]
    windows_tables = load_table(os.path.join(root, "resources/help/windows.py"))
    dialogs_tables = load_table(os.path.join(root, "resources/help/dialogs.py"))
    contexts = [(1002, "index.html", "目次"), (1002, "index.html", "Contents"), (2017, "commands.html", "コマンド"),
                (0, "commands.html", "Commands"), (2053, "keys.html", "キー"), (0, "keys.html", "Keys"),
                (0, "windows.html", "ウィンドウ"), (0, "dialogs.html", "ダイアログ"), (0, "options.html", "起動オプション")]

    # ---- commands ----
    name_anchor = {c["names"][0]: anchor_of_command(c["names"][0]) for c in commands}
    listing = ['<p>コマンドウィンドウで入力するコマンドです。数値は現在の基数（N コマンド、既定 16 進）で、アドレスにはシンボルや式も書けます。'
               '[ ] は省略できる部分、| はどれか 1 つです。</p>\n<table border="1" cellpadding="3"><tr><th>コマンド</th><th>説明</th></tr>']
    topics = []
    for c in sorted(commands, key=lambda c: c["names"][0]):
        anchor = name_anchor[c["names"][0]]
        listing.append('<tr><td><a href="commands.html#%s">%s</a></td><td>%s</td></tr>' % (anchor, esc(" ".join(c["names"])), esc(first_sentence(c["text"]))))
    listing.append("</table>\n")
    for c in commands:
        anchor = name_anchor[c["names"][0]]
        parts = ['<h2><a name="%s"></a>%s</h2>' % (anchor, esc(" ".join(c["names"]))), "<p>%s</p>" % esc(c["text"])]
        parts.append("<h3>書式</h3><pre>%s</pre>" % esc("\n".join(c["syntax"])))
        if c["operands"]:
            parts.append('<h3>オペランド</h3><table border="1" cellpadding="3">' + "".join(
                "<tr><td><code>%s</code></td><td>%s</td></tr>" % (esc(o), esc(d)) for o, d in c["operands"]) + "</table>")
        if c["examples"]:
            lines = []
            for line, what in c["examples"]:
                lines.append(esc(line) + ("    ; " + esc(what) if what else ""))
            parts.append("<h3>例</h3><pre>%s</pre>" % "\n".join(lines))
        if c["messages"]:
            parts.append("<h3>メッセージ</h3><ul>" + "".join("<li>%s</li>" % esc(message_text(strings, n)) for n in c["messages"]) + "</ul>")
        else:
            parts.append("<h3>メッセージ</h3><p>このコマンド固有のメッセージはありません。</p>")
        for other in c.get("see", []):
            parts.append('<p>関連: <a href="commands.html#%s">%s</a></p>' % (name_anchor[other], esc(other)))
        topics.append("\n".join(parts) + "\n")
        topic = "commands.html#" + anchor
        for i, name in enumerate(c["names"]):
            contexts.append((c["id"] if i == 0 else 0, topic, name))
        for cid in c.get("also", []):
            contexts.append((cid, topic, c["names"][0]))
    write(out, "commands.html", page("コマンド", "".join(listing) + "".join(topics)))

    # ---- windows ----
    body = ["<p>デバッガの画面は、コードとコマンドのウィンドウ、データのウィンドウ、メモなどの子ウィンドウからなります。"
            "Ctrl+Alt と文字でウィンドウを選び、F2 で次のウィンドウに移ります。各ウィンドウの右ボタンまたは Alt+F10 でそのメニューが開きます。</p>\n"]
    popups = main_menus(root)
    body.append('<h2><a name="win_mainmenu"></a>メインメニュー</h2>')
    for title, what in windows_tables["MAIN_MENUS"]:
        body.append("<h3>%s</h3><p>%s</p>" % (esc(title.replace("&", "")), esc(what)) + menu_table(popups[title]))
    contexts.append((0, "windows.html#win_mainmenu", "メインメニュー"))
    for w in windows_tables["WINDOWS"]:
        body.append('<h2><a name="%s"></a>%s</h2><p>%s</p>' % (w["anchor"], esc(w["title"]), esc(w["text"])))
        if w["keys"]:
            body.append('<h3>キー</h3><table border="1" cellpadding="3">' + "".join(
                "<tr><td>%s</td><td>%s</td></tr>" % (esc(k), esc(d)) for k, d in w["keys"]) + "</table>")
        if w["legend"]:
            labels = {711: "", 712: "Shift を押している間", 713: "Ctrl を押している間", 714: "Ctrl+Alt を押している間"}
            body.append("<h3>ステータスバーのキーの表示</h3><ul>" + "".join(
                "<li>%s<code>%s</code></li>" % (esc(labels.get(n, "") + ("：" if labels.get(n) else "")), esc(strings[n].strip()))
                for n in w["legend"]) + "</ul>")
        if w["menu"]:
            body.append("<h3>メニュー</h3>" + menu_table(menu_items(root, w["menu"])))
        for name in w["names"]:
            contexts.append((0, "windows.html#" + w["anchor"], name))
    write(out, "windows.html", page("ウィンドウ", "\n".join(body) + "\n"))

    # ---- dialogs ----
    body = ["<p>どのダイアログにも 了解、ｷｬﾝｾﾙ、ﾍﾙﾌﾟ(&amp;H) のボタンがあり、F1 でもそのヘルプが開きます。"
            "ヘルプウィンドウはダイアログを開いたままでも使えます。</p>\n"]
    for d in dialogs_tables["DIALOGS"]:
        body.append('<h2><a name="%s"></a>%s</h2><p>表題「%s」。開き方：%s。</p>' % (d["anchor"], esc(d["names"][0]), esc(d["caption"]), esc(d["opened"])))
        rows = "".join("<tr><td>%s</td><td>%s</td></tr>" % (esc(c), esc(t)) for c, t in d["controls"])
        body.append('<table border="1" cellpadding="3"><tr><th>項目</th><th>説明</th></tr>' + rows + "</table>")
        topic = "dialogs.html#" + d["anchor"]
        for cid in d["ids"]:
            contexts.append((cid, topic, d["names"][0]))
        for i, name in enumerate(d["names"]):
            if i == 0 and d["ids"]:
                continue
            contexts.append((0, topic, name))
    contexts.append((1159, "dialogs.html#dlg_load", "ファイルを開く"))
    write(out, "dialogs.html", page("ダイアログ", "\n".join(body) + "\n"))

    # ---- keys ----
    body = ["<p>どのウィンドウでも使えるキーです。ウィンドウごとのキーは各ウィンドウの項目にあります。</p>\n"]
    for anchor, name, text in windows_tables["KEYS"]:
        body.append('<h2><a name="%s"></a>%s</h2><p>%s</p>' % (anchor, esc(name), esc(text)))
        contexts.append((0, "keys.html#" + anchor, name))
    write(out, "keys.html", page("キー", "\n".join(body) + "\n"))

    # ---- start-up options ----
    rows = "".join('<tr><td><a name="opt_%d"></a><code>%s</code></td><td>%s</td></tr>' % (i, esc(form), esc(text))
                   for i, (_, form, text) in enumerate(dialogs_tables["OPTIONS"]))
    body = ("<p><code>kestram [-Dディレクトリ] [@ファイル] [オプション…] [プログラム]</code></p>"
            "<p>カレントディレクトリ（または -D のディレクトリ）に kstdruvo.kpj と kstdruvo.cfg が必要です。"
            "プロジェクトファイルの %OPT のオプションはコマンド行のオプションの前に置かれます。"
            "オプションの文字は大文字でも小文字でもかまいません。ファイル名の大文字と小文字はそのまま使います。</p>"
            '<table border="1" cellpadding="3"><tr><th>オプション</th><th>説明</th></tr>' + rows + "</table>\n"
            "<p>同時に動くのは 1 ユーザーにつき 1 つだけです。2 つ目は「すでにKESTRAMが起動しています」と表示して終わります。</p>\n")
    for i, (key, _, _) in enumerate(dialogs_tables["OPTIONS"]):
        contexts.append((0, "options.html#opt_%d" % i, key))
    write(out, "options.html", page("起動オプション", body))

    # ---- contents ----
    body = ("<p>KESTRAM は V850／V850E のプログラムのソースレベルデバッガです。プログラムをデバッグ情報とともにターゲットにロードし、"
            "実行・ステップ・停止させ、メモリ、レジスタ、変数、呼び出し履歴、トレースを表示・変更します。</p>\n<ul>"
            '<li><a href="commands.html">コマンド</a>：コマンド行のコマンド（書式、オペランド、例、メッセージ）</li>'
            '<li><a href="windows.html">ウィンドウ</a>：各ウィンドウの表示、キー、メニュー</li>'
            '<li><a href="dialogs.html">ダイアログ</a>：各ダイアログの項目</li>'
            '<li><a href="keys.html">キー</a>：ファンクションキー、ウィンドウの切り替え、WordStar キー</li>'
            '<li><a href="options.html">起動オプション</a></li></ul>\n'
            "<h2>はじめに</h2><p>ファイル ▸ ロード（または L コマンド）でプログラムを読み込みます。F8 でトレース、F10 でステップ、"
            "F5 で実行、Esc で停止します。F9 でカーソル行にブレークポイントを置きます。HELP コマンド名 でそのコマンドの項目が、"
            "ダイアログの F1 でそのダイアログの項目が開きます。</p>\n"
            "<h2>ヘルプの使い方</h2><p>左の索引は表示中の項目を選んでいます。上の検索欄に文字を入れると、その文字を含むキーワードと項目に絞り込み、"
            "Enter で最初のものを開きます。</p>\n")
    write(out, "index.html", page("KESTRAM ヘルプ", body))

    seen = set()
    lines = ["# The help contexts: context id (0: keyword only), topic (file#anchor), keyword.",
             "# 4000 + n is the topic of the core's help index n (the built-in command with code 0x80 + n).",
             "# Made by resources/tools/make_help.py."]
    for cid, topic, keyword in contexts:
        if (cid, topic, keyword) in seen:
            continue
        seen.add((cid, topic, keyword))
        lines.append("%d\t%s\t%s" % (cid, topic, keyword))
    write(out, "contexts.txt", "\n".join(lines) + "\n")


def write(out, name, text):
    path = os.path.join(out, name)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    build(root, out)


if __name__ == "__main__":
    main()
