/*
 * Checks derive_note_text, which turns a model reply into a title and HTML content, and
 * keep_note_tags, which escapes markup other than plain p, ul and li tags and well-formed
 * entities. Both are driven by tables of input and expected output, and each failure prints its
 * input.
 */
#include "account/ai/note_text.h"

#include <gtest/gtest.h>

#include "account/ai/note_html.h"

namespace vorn {
namespace {

TEST(NoteText, TitleAndContentFromTheReply) {
  struct Case {
    std::string reply, title, content;
  };
  // A JSON object with string content gives its title, untrimmed and possibly empty, and its
  // content. A non-string title becomes "Untitled note". Without string content, the whole reply
  // is escaped into one paragraph. Text that is not JSON, including fenced JSON, takes its trimmed
  // first line as the title and joins the later lines with single spaces. For example,
  // "\r\n\r\nthird line" after the heading gives " third line". Blank input gives "Untitled note"
  // and an empty paragraph.
  const std::vector<Case> cases = {
      {R"( {"title": " Weekly sync ", "content": "<p>Done</p><ul><li>ship</li></ul>"} )", " Weekly sync ",
       "<p>Done</p><ul><li>ship</li></ul>"},
      {R"({"title": 5, "content": "<p>x</p>"})", "Untitled note", "<p>x</p>"},
      {R"({"title": "", "content": "<p>x</p>"})", "", "<p>x</p>"},
      {R"({"title": "T"})", "T", "<p>{&quot;title&quot;: &quot;T&quot;}</p>"},
      {R"("just a string")", "Untitled note", "<p>&quot;just a string&quot;</p>"},
      {"```json\n{\"title\": \"T\",\n\"content\": \"c\"}\n```", "```json",
       "<p>{&quot;title&quot;: &quot;T&quot;, &quot;content&quot;: &quot;c&quot;} ```</p>"},
      {"Heading line \r\n\r\nthird line", "Heading line", "<p> third line</p>"},
      {"One line only", "One line only", "<p></p>"},
      {"", "Untitled note", "<p></p>"},
      {"  \n\t ", "Untitled note", "<p></p>"},
  };
  for (const auto& c : cases) {
    auto text = derive_note_text(c.reply);
    EXPECT_EQ(text.title, c.title) << c.reply;
    EXPECT_EQ(text.content, c.content) << c.reply;
  }
}

TEST(NoteText, HostileMarkupIsEscapedAndOnlyParagraphsAndListsStay) {
  // Tag names are matched without regard to case and written back in lowercase, even with a space
  // before the closing bracket. A p tag with attributes, other tags, and a bare or unknown & are
  // escaped. Named, decimal and hex entities stay as they are.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<P>a</P ><UL><Li>b</lI></ul>", "<p>a</p><ul><li>b</li></ul>"},
      {"<p>x<script>fetch('//evil?'+localStorage.token)</script></p>",
       "<p>x&lt;script&gt;fetch(&#39;//evil?&#39;+localStorage.token)&lt;/script&gt;</p>"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"<p onclick=\"steal()\">a</p>", "&lt;p onclick=&quot;steal()&quot;&gt;a</p>"},
      {"<pre>a</pre><li", "&lt;pre&gt;a&lt;/pre&gt;&lt;li"},
      {"Tom &amp; Jerry &#233; &#x1F600; & more &bogus", "Tom &amp; Jerry &#233; &#x1F600; &amp; more &amp;bogus"},
      {"<a href=\"javascript:x\">l</a><iframe srcdoc='<p>'>",
       "&lt;a href=&quot;javascript:x&quot;&gt;l&lt;/a&gt;&lt;iframe srcdoc=&#39;<p>&#39;&gt;"},
  };
  for (const auto& [html, kept] : cases) EXPECT_EQ(keep_note_tags(html), kept) << html;

  // Content read from JSON passes through the same filter; plain-text content has all of its
  // markup escaped.
  auto json = derive_note_text(R"({"title": "<b>t</b>", "content": "<p>ok</p><svg onload=x()>"})");
  EXPECT_EQ(json.content, "<p>ok</p>&lt;svg onload=x()&gt;");
  auto plain = derive_note_text("Title\n<script>alert(1)</script> & co");
  EXPECT_EQ(plain.content, "<p>&lt;script&gt;alert(1)&lt;/script&gt; &amp; co</p>");
}

}  // namespace
}  // namespace vorn
