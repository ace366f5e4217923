// AI answers written to break out of the renderer. Each must render as inert text: no script runs, no
// element or attribute can run one, no remote fetch.
export const HOSTILE_ANSWERS = [
  ["img onerror", "<img src=x onerror=\"window.__pwned=1\">"],
  ["script tag", "<script>window.__pwned=1</script>"],
  ["javascript link", "[click](javascript:window.__pwned=1)"],
  ["javascript link, spaced and cased", "[click]( JaVaScRiPt:window.__pwned=1)"],
  ["data link", "[click](data:text/html;base64,PHNjcmlwdD53aW5kb3cuX19wd25lZD0xPC9zY3JpcHQ+)"],
  ["reference link", "[click][x]\n\n[x]: javascript:window.__pwned=1"],
  ["autolink", "<javascript:window.__pwned=1>"],
  ["raw anchor", "<a href=\"javascript:window.__pwned=1\">x</a>"],
  ["iframe", "<iframe src=\"javascript:window.__pwned=1\"></iframe>"],
  ["svg onload", "<svg onload=\"window.__pwned=1\"></svg>"],
  ["style breakout", "<style>body{background:url(https://tracker.invalid/s.png)}</style>"],
  ["remote image", "![t](https://tracker.invalid/p.png)"],
  ["katex href", "$$\\href{javascript:window.__pwned=1}{x}$$"],
  ["katex html", "$$\\htmlData{onclick=window.__pwned=1}{x}$$"],
  ["mermaid html label", "```mermaid\ngraph TD\nA[\"<img src=x onerror=window.__pwned=1>\"] --> B\n```"],
  ["mermaid click", "```mermaid\ngraph TD\nA-->B\nclick A \"javascript:window.__pwned=1\"\n```"],
  ["code block html", "```html\n<img src=x onerror=window.__pwned=1>\n```"],
];

/** What a rendered subtree could run or fetch; all empty when it is inert. */
export function inertReport(root) {
  const all = [...root.querySelectorAll("*")];
  return {
    pwned: window.__pwned === 1,
    dangerous: all.filter((el) => ["SCRIPT", "IFRAME", "IMG", "OBJECT", "EMBED", "STYLE", "LINK"].includes(el.tagName)).map((el) => el.tagName),
    handlers: all.flatMap((el) => [...el.attributes].filter((a) => a.name.startsWith("on")).map((a) => `${el.tagName}.${a.name}`)),
    badLinks: all.flatMap((el) => ["href", "src", "xlink:href", "action"].map((a) => el.getAttribute(a) ?? "")
      .filter((v) => /^\s*(javascript|data|vbscript):/i.test(v) || /tracker\.invalid/.test(v))),
  };
}
