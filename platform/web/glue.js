// A DOM listener that runs the C++ handler registered under id.
Module['usartCallback'] = function (id) {
  return function (event) {
    Module['usartEvent'](id, event === undefined ? null : event);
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
