// The page of `vantalo serve`: polls the server's state, shows the screen and
// the panels, and turns clicks, wheel turns and keys into the device's taps.
"use strict";

const $ = (id) => document.getElementById(id);
const screenImage = $("screen");
const frame = $("screen-frame");
const overlay = $("overlay");
const okButton = $("ok-button");

let state = null;
let shownVersion = -1;
let lastEvent = 0;
let zoom = 2;
let keyQueue = Promise.resolve();

function status(text) {
  $("status").textContent = text || "";
}

async function post(path, body) {
  const response = await fetch(path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body || {}),
  });
  const answer = await response.json().catch(() => ({ error: "the server gave no answer" }));
  if (!response.ok) throw new Error(answer.error || "HTTP " + response.status);
  return answer;
}

function act(path, body) {
  return post(path, body)
    .then((answer) => {
      status("");
      if (answer.window) $("tapped").textContent = describe(answer.window);
      return poll();
    })
    .catch((e) => status(e.message));
}

function describe(window) {
  if (!window) return "";
  if (window.class === "ok") return "tapped: ok";
  return "tapped: " + window.class + (window.id ? " " + window.id : "") + (window.text ? ' "' + window.text + '"' : "");
}

function element(tag, attributes, text) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}

function svg(tag, attributes) {
  const e = document.createElementNS("http://www.w3.org/2000/svg", tag);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  return e;
}

// ---- The screen -------------------------------------------------------------------------

function layoutScreen() {
  if (!state) return;
  const s = state.screen;
  screenImage.style.width = s.width * zoom + "px";
  screenImage.style.height = s.height * zoom + "px";
  overlay.setAttribute("width", s.width * zoom);
  overlay.setAttribute("height", s.height * zoom);
  overlay.replaceChildren();
  const box = (x, y, w, h, cls) =>
    overlay.appendChild(svg("rect", { x: x * zoom + 0.5, y: y * zoom + 0.5, width: w * zoom - 1, height: h * zoom - 1, class: cls }));
  if ($("outline-work").checked && s.workArea) box(...s.workArea, "work");
  if ($("outline-rows").checked && s.today) for (const [top, bottom] of s.rows || []) box(0, top, s.width, bottom - top, "row");
  if (s.okButton) {
    const [x, y, w, h] = s.okButton;
    Object.assign(okButton.style, { left: x * zoom + "px", top: y * zoom + "px", width: w * zoom + "px", height: h * zoom + "px" });
    okButton.hidden = false;
  } else {
    okButton.hidden = true;
  }
}

function devicePoint(event) {
  const rect = screenImage.getBoundingClientRect();
  return {
    x: Math.min(state.screen.width - 1, Math.max(0, Math.floor((event.clientX - rect.left) / zoom))),
    y: Math.min(state.screen.height - 1, Math.max(0, Math.floor((event.clientY - rect.top) / zoom))),
  };
}

screenImage.addEventListener("click", (event) => {
  if (!state) return;
  frame.focus();
  act("/api/tap", devicePoint(event));
});

okButton.addEventListener("click", () => {
  frame.focus();
  const [x, y, w, h] = state.screen.okButton;
  act("/api/tap", { x: x + Math.floor(w / 2), y: y + Math.floor(h / 2) });
});

frame.addEventListener("wheel", (event) => {
  if (!state) return;
  event.preventDefault();
  act("/api/wheel", { ...devicePoint(event), lines: event.deltaY > 0 ? 1 : -1 });
}, { passive: false });

// Keys go to the device in the order typed, one request at a time.
frame.addEventListener("keydown", (event) => {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  const special = { Backspace: "\b", Enter: "\r", Tab: "\t" };
  const text = special[event.key] || (event.key.length === 1 ? event.key : null);
  if (text === null) return;
  event.preventDefault();
  keyQueue = keyQueue.then(() => act("/api/keys", { text }));
});

for (const radio of document.querySelectorAll('input[name="zoom"]')) {
  radio.addEventListener("change", () => {
    zoom = Number(radio.value);
    layoutScreen();
  });
}
$("outline-work").addEventListener("change", layoutScreen);
$("outline-rows").addEventListener("change", layoutScreen);
$("open-dialog").addEventListener("click", () => act("/api/open"));

// ---- The panels ---------------------------------------------------------------------------

$("kind-apply").addEventListener("click", () => {
  status("making the device...");
  post("/api/device", {
    screen: $("kind-screen").value,
    phone: $("kind-phone").checked,
    omap: $("kind-omap").checked,
  })
    .then(() => {
      status("");
      return poll();
    })
    .catch((e) => status(e.message));
});

function showKind(device) {
  if (document.activeElement && document.activeElement.closest("#panels details:first-of-type")) return;
  $("kind-screen").value = device.screen;
  $("kind-phone").checked = device.phone;
  $("kind-omap").checked = device.omap;
}

function showTheme(theme) {
  const lines = [element("div", {}, theme.file || "no theme file")];
  if (!theme.exists) lines.push(element("div", { class: "builtin" }, "the file does not exist: using the built-in theme"));
  else if (theme.builtIn) lines.push(element("div", { class: "builtin" }, "using the built-in theme"));
  if (theme.stale) lines.push(element("div", { class: "builtin" }, "the theme does not load: the picture is the last good one"));
  if (theme.problem) lines.push(element("div", { class: "builtin" }, theme.problem));
  if (theme.usable && !theme.messages.length) lines.push(element("div", {}, "the device uses this theme; nothing to report"));
  if (theme.redrawMs) lines.push(element("div", { class: "note" }, `drawn again in ${theme.redrawMs.toFixed(1)} ms after the last change`));
  $("theme-state").replaceChildren(...lines);
  $("theme-messages").replaceChildren(
    ...theme.messages.map((m) => element("li", { class: m.kind }, `line ${m.line}:${m.column}: ${m.kind}: ${m.text}`)),
  );
  frame.classList.toggle("stale", theme.stale);
  $("stale-mark").hidden = !theme.stale;
}

function showValues(values) {
  const table = $("values");
  if (table.querySelector("input:focus")) return;
  table.replaceChildren(
    ...Object.entries(values).map(([keyword, text]) => {
      const input = element("input", { value: text, "data-class": keyword });
      input.addEventListener("change", () => act("/api/values", { [keyword]: input.value }));
      const row = element("tr");
      row.append(element("td", { class: "name" }, keyword), element("td"));
      row.lastChild.append(input);
      return row;
    }),
  );
}

function showRegistry(registry) {
  const rows = registry.values.map((v) => {
    const row = element("tr");
    const shown = v.type === "dword" ? "0x" + (v.value >>> 0).toString(16).padStart(8, "0") + " (" + v.value + ")"
      : Array.isArray(v.value) ? v.value.join(" | ") : v.value;
    const value = element("td", {}, `${v.type}: ${shown}`);
    if (v.bits) {
      const bits = element("div");
      for (const b of v.bits) {
        if (!b.set) continue;
        bits.append(element("span", { class: "bit set", title: `${b.mask} ${b.control}` }, b.name));
      }
      value.append(bits);
    }
    row.append(element("td", { class: "name" }, v.name), value);
    return row;
  });
  $("registry").replaceChildren(...rows);
}

function showEvents(events) {
  const list = $("events");
  const hideHost = $("hide-host").checked;
  for (const { seq, event } of events) {
    const item = element("li", { value: seq, "data-event": event.event }, JSON.stringify(event));
    if (hideHost && event.event === "host") item.hidden = true;
    list.append(item);
  }
  while (list.children.length > 1000) list.firstChild.remove();
  list.scrollTop = list.scrollHeight;
}

$("hide-host").addEventListener("change", () => {
  for (const item of $("events").children) item.hidden = $("hide-host").checked && item.dataset.event === "host";
});

// ---- Polling -------------------------------------------------------------------------------

// The next picture is loaded aside and shown once it is whole, so that the
// screen never goes blank (or half drawn) between two pictures.
function showPicture(version) {
  const next = new Image();
  next.onload = () => {
    if (version === shownVersion) screenImage.src = next.src;
  };
  next.src = "/api/screen.png?v=" + version;
}

let polling = null;
async function poll() {
  if (polling) return polling;
  polling = (async () => {
    try {
      const response = await fetch("/api/state", { cache: "no-store" });
      state = await response.json();
      $("connection").textContent = "";
      $("connection").classList.remove("lost");
      $("device-dir").textContent = state.device.dir + (state.device.temporary ? " (temporary)" : "");
      if (state.version !== shownVersion) {
        shownVersion = state.version;
        showPicture(state.version);
        showKind(state.device);
        showTheme(state.theme);
        showValues(state.values);
      }
      showRegistry(state.registry);
      layoutScreen();
      while (state.lastEvent > lastEvent) {
        const events = await (await fetch("/api/events?after=" + lastEvent, { cache: "no-store" })).json();
        if (!events.events.length) break;
        showEvents(events.events);
        lastEvent = events.last;
      }
    } catch (e) {
      $("connection").textContent = "the server does not answer";
      $("connection").classList.add("lost");
    } finally {
      polling = null;
    }
  })();
  return polling;
}

setInterval(poll, 250);
poll();
