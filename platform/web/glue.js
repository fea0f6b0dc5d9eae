// A DOM listener that runs the C++ handler registered under id.
Module['usartCallback'] = function (id) {
  return function (event) {
    Module['usartEvent'](id, event === undefined ? null : event);
  };
};

// A keydown listener that runs the C++ handler registered under id for the
// named keys only: a typed character costs no call into the program.
Module['usartKeyCallback'] = function (id, keys) {
  return function (event) {
    if (keys.indexOf(event.key) >= 0) Module['usartEvent'](id, event);
  };
};

// The copy command on a hidden text of our own, where the page may not use
// navigator.clipboard; the focus goes back where it was.
Module['usartCopyFallback'] = function (text) {
  var had = document.activeElement;
  var area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  area.select();
  document.execCommand('copy');
  document.body.removeChild(area);
  if (had) had.focus();
};

// A smaller font, one pixel at a time down to 8, for each control under root
// whose caption does not fit the room it leaves: a check box's beside its
// box, a button's, a label's whole width, a combo box's edit part for every
// item. The captions' font is the first of the stack the desktop has, which
// may draw wider than the design's.
Module['usartFitCaptions'] = function (root) {
  var smallest = 8;
  var measure = document.createElement('canvas').getContext('2d');
  function size(e) { return parseFloat(getComputedStyle(e).fontSize); }
  function textWidth(e, text) {
    var style = getComputedStyle(e);
    measure.font = style.fontWeight + ' ' + style.fontSize + ' ' + style.fontFamily;
    return measure.measureText(text).width;
  }
  function fit(e, fits) {
    while (!fits() && size(e) > smallest) e.style.fontSize = (size(e) - 1) + 'px';
  }
  root.querySelectorAll('.check-box').forEach(function (box) {
    var text = box.querySelector('span');
    fit(box, function () {
      return text.getBoundingClientRect().right <= box.getBoundingClientRect().right + 0.5;
    });
  });
  root.querySelectorAll('.button, .label').forEach(function (e) {
    fit(e, function () { return e.scrollWidth <= e.clientWidth; });
  });
  root.querySelectorAll('.combo-box').forEach(function (box) {
    var edit = box.querySelector('input');
    var items = Array.prototype.map.call(box.querySelectorAll('.combo-item'),
                                         function (i) { return i.textContent; });
    var room = edit.clientWidth - 4;  // within its padding
    fit(edit, function () {
      return items.every(function (t) { return textWidth(edit, t) <= room; });
    });
  });
};
